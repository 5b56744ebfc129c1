/*
 * Builds a modal text editor in code and runs it on a caller's string. The constructor gives each
 * control a designed rectangle and anchors, and every later resize passes through the layout to
 * move them. The dialog carries a TWinReg, whose layout reset comes back through AnchorLeftTop. A
 * separate list of editors can be freed in one go.
 */
#include "support_qt/UMemoEdit.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>

namespace brimtal {

std::vector<TFMemoEdit*>& MemoEditors() {
  static std::vector<TFMemoEdit*> editors;
  return editors;
}

void FreeMemoEditors() {
  auto& editors = MemoEditors();
  // Destructors blank their entries without erasing them, so the indexes hold during the loop;
  // deleting an empty entry does nothing.
  for (size_t i = editors.size(); i > 0; --i) delete editors[i - 1];  // each one empties its entry
  editors.clear();
}

TFMemoEdit::TFMemoEdit(QWidget* parent) : QDialog(parent), layout_(kDesignedClientSize) {
  setObjectName(QStringLiteral("FMemoEdit"));
  setWindowTitle(QStringLiteral("Editeur de chaines"));
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPixelSize(11);
  setFont(font);

  Memo = new QPlainTextEdit(this);
  Memo->setObjectName(QStringLiteral("Memo"));
  QFont fixed(QStringLiteral("Courier New"));
  fixed.setStyleHint(QFont::TypeWriter);
  fixed.setPixelSize(11);
  Memo->setFont(fixed);
  Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  BBok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
  BBok->setObjectName(QStringLiteral("BBok"));
  BBok->setDefault(true);
  BBann = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Annuler"), this);
  BBann->setObjectName(QStringLiteral("BBann"));
  // Accepted as an owner because a QDialog is a window even when it has a parent.
  WR = new TWinReg(this);
  WR->setObjectName(QStringLiteral("WR"));

  // These rectangles belong to a client area of 338 by 253: the memo ends at 334, so a margin of 4
  // is kept on the right.
  layout_.Place(Memo, QRect(4, 6, 330, 208), kAnchorLeft | kAnchorTop | kAnchorRight | kAnchorBottom);
  layout_.Place(BBok, QRect(173, 220, 75, 25), kAnchorRight | kAnchorBottom);
  layout_.Place(BBann, QRect(259, 220, 75, 25), kAnchorRight | kAnchorBottom);
  setTabOrder(Memo, BBok);
  setTabOrder(BBok, BBann);
  connect(BBok, &QPushButton::clicked, this, &QDialog::accept);
  connect(BBann, &QPushButton::clicked, this, &QDialog::reject);

  move(200, 106);
  resize(kDesignedClientSize);
  Memo->setFocus();
}

TFMemoEdit::~TFMemoEdit() {
  auto& editors = MemoEditors();
  for (size_t i = editors.size(); i > 0; --i)
    if (editors[i - 1] == this) editors[i - 1] = nullptr;
}

bool TFMemoEdit::Edit(QString& text) {
  Memo->setPlainText(text);
  // exec() blocks until the dialog closes; the caller's text is written only after acceptance.
  if (exec() != QDialog::Accepted) return false;
  text = Memo->toPlainText();
  return true;
}

// The current size goes along because the control's present geometry belongs to it, not to the
// designed size.
void TFMemoEdit::AnchorLeftTop(QWidget* control) { layout_.Reanchor(control, kAnchorLeft | kAnchorTop, size()); }

void TFMemoEdit::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  layout_.Apply(size());
}

}  // namespace brimtal
