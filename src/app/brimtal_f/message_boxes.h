// The modal message boxes and dialogs of the window, behind a seam so that tests can answer them.
#pragma once

#include <QString>

class QWidget;

namespace brimtal {

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // A plain message with an OK button; returns when the person closes it.
  virtual void ShowMessage(QWidget* parent, const QString& text);
  // An error that ended a run.
  virtual void ShowError(QWidget* parent, const QString& text);
  // The save dialog: the path the person chose, or empty when they cancelled it.
  virtual QString AskSavePath(QWidget* parent, const QString& caption, const QString& filter);
};

}  // namespace brimtal
