// The window tests run on Qt's offscreen platform with the program's own UI services.
#include <QApplication>
#include <gtest/gtest.h>

#include "support/support_session.h"
#include "support_qt/qt_ui_services.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  brimtal::QtUiServices ui;
  brimtal::SetUiServices(&ui);
  brimtal::SupportSession session;
  QApplication application(argc, argv);
  brimtal::UseDotDecimalSeparator();
  ::testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  brimtal::SetUiServices(nullptr);
  return status;
}
