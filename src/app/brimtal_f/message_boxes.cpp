#include "app/brimtal_f/message_boxes.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace brimtal {

void MessageBoxes::ShowMessage(QWidget* parent, const QString& text) {
  QMessageBox::information(parent, QCoreApplication::applicationName(), text);
}

void MessageBoxes::ShowError(QWidget* parent, const QString& text) {
  QMessageBox::critical(parent, QCoreApplication::applicationName(), text);
}

}  // namespace brimtal
