/*
 * Shows Qt's static dialogs, which block in an event loop of their own, so other events are still
 * handled while one is open.
 */
#include "app/brimtal_f/message_boxes.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace brimtal {

void MessageBoxes::ShowMessage(QWidget* parent, const QString& text) {
  QMessageBox::information(parent, QCoreApplication::applicationName(), text);
}

void MessageBoxes::ShowError(QWidget* parent, const QString& text) {
  QMessageBox::critical(parent, QCoreApplication::applicationName(), text);
}

QString MessageBoxes::AskSavePath(QWidget* parent, const QString& caption, const QString& filter) {
  // This creates no file; cancelling returns a null string, for which isEmpty() is true.
  return QFileDialog::getSaveFileName(parent, caption, QString(), filter);
}

}  // namespace brimtal
