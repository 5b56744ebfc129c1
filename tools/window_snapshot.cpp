// Shows the window, runs GO over the patterns given, answers its messages, and saves a
// picture of the window: the README's screenshot (scripts/screenshot runs it under Xvfb).
#include <QApplication>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTimer>
#include <cstdio>

#include "app/brimtal_f/Ubrimtal_F.h"
#include "app/brimtal_f/message_boxes.h"
#include "support/support_session.h"
#include "support_qt/qt_ui_services.h"

namespace {

class AnsweredBoxes : public brimtal::MessageBoxes {
 public:
  void ShowMessage(QWidget*, const QString& text) override { std::printf("message: %s\n", qPrintable(text)); }
  void ShowError(QWidget*, const QString& text) override { std::printf("error: %s\n", qPrintable(text)); }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: window_snapshot OUTPUT.png PATTERN...\n");
    return 2;
  }
  brimtal::QtUiServices ui;
  brimtal::SetUiServices(&ui);
  brimtal::SupportSession session;
  QApplication application(argc, argv);
  brimtal::UseDotDecimalSeparator();
  AnsweredBoxes boxes;
  brimtal::TFbrimtal_F form(boxes);
  QString patterns;
  for (int i = 2; i < argc; ++i) patterns += (i > 2 ? "\n" : "") + QString::fromLocal8Bit(argv[i]);
  form.MmSrcs->setPlainText(patterns);
  form.show();
  QTimer::singleShot(300, [&] {
    form.GOClick();
    QTimer::singleShot(300, [&] {
      const bool saved = form.grab().save(QString::fromLocal8Bit(argv[1]));
      brimtal::SetUiServices(nullptr);
      application.exit(saved ? 0 : 1);
    });
  });
  return application.exec();
}
