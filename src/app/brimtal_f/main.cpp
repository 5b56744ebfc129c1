// brimtal_f: the window program.
#include <QApplication>

#include "app/brimtal_f/Ubrimtal_F.h"
#include "app/brimtal_f/message_boxes.h"
#include "support/support_session.h"
#include "support_qt/CwinReg.h"
#include "support_qt/UMemoEdit.h"
#include "support_qt/UMessagesVORK.h"
#include "support_qt/qt_ui_services.h"

// Starts Qt and runs the main window until its event loop ends. The UI services are registered
// before the session and the application are built, and withdrawn only after the form is
// destroyed.
int main(int argc, char** argv) {
  brimtal::QtUiServices ui;
  brimtal::SetUiServices(&ui);
  brimtal::SupportSession session;
  QApplication application(argc, argv);
  // Qt took the number format from the environment when it started.
  brimtal::UseDotDecimalSeparator();
  brimtal::MessagesVorkUnit messages;

  brimtal::MessageBoxes boxes;
  int status = 0;
  {
    brimtal::TFbrimtal_F form(boxes);
    brimtal::SetApplicationMainForm(&form);
    form.show();
    status = application.exec();
    // The inner block keeps the form alive until the memo editors are freed and its registration
    // is cleared.
    brimtal::FreeMemoEditors();
    brimtal::SetApplicationMainForm(nullptr);
  }
  brimtal::SetUiServices(nullptr);
  return status;
}
