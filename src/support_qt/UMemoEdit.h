// The string editor: a form with a memo and OK / Cancel, which edits a text in place.
#pragma once

#include <QDialog>
#include <vector>

#include "support_qt/anchored_layout.h"
#include "support_qt/CwinReg.h"

class QPlainTextEdit;
class QPushButton;

namespace brimtal {

class TFMemoEdit : public QDialog, public AnchoredForm {
  Q_OBJECT

 public:
  explicit TFMemoEdit(QWidget* parent = nullptr);
  ~TFMemoEdit() override;

  // Shows the text for editing; OK puts the edited text back and answers true, Cancel (or
  // closing the form) leaves it as it was and answers false.
  bool Edit(QString& text);

  void AnchorLeftTop(QWidget* control) override;

  static constexpr QSize kDesignedClientSize{338, 253};

  QPlainTextEdit* Memo;
  QPushButton* BBok;
  QPushButton* BBann;
  TWinReg* WR;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  AnchoredLayout layout_;
};

// Open string editors; an entry may be empty. Nothing in this program adds to it.
std::vector<TFMemoEdit*>& MemoEditors();
// Frees every editor in the list, last first, then empties it.
void FreeMemoEditors();

}  // namespace brimtal
