// brimtal_f: the window program.
#include <QApplication>

#include "app/brimtal_f/Ubrimtal_F.h"
#include "app/brimtal_f/message_boxes.h"
#include "support/support_session.h"
#include "support_qt/qt_ui_services.h"

int main(int argc, char** argv) {
  brimtal::QtUiServices ui;
  brimtal::SetUiServices(&ui);
  brimtal::SupportSession session;
  QApplication application(argc, argv);
  // Qt took the number format from the environment when it started.
  brimtal::UseDotDecimalSeparator();

  brimtal::MessageBoxes boxes;
  brimtal::TFbrimtal_F form(boxes);
  form.show();
  const int status = application.exec();
  brimtal::SetUiServices(nullptr);
  return status;
}
