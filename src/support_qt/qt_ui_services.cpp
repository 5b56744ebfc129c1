/*
 * Translates between numbered cursors and Qt shapes through one table, keeping the shown cursor in
 * Qt's own override stack rather than in a member. Showing and reading a cursor both go through
 * that stack. Clipboard formats get their number from the base class, and the name kept at
 * registration later builds the MIME type.
 */
#include "support_qt/qt_ui_services.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <utility>

namespace brimtal {

namespace {

// The numbered cursors of the desktop toolkit the tool comes from, and their Qt shapes.
const std::pair<int, Qt::CursorShape> kCursors[] = {
    {-1, Qt::BlankCursor},      {-2, Qt::ArrowCursor},       {-3, Qt::CrossCursor},     {-4, Qt::IBeamCursor},
    {-6, Qt::SizeBDiagCursor},  {-7, Qt::SizeVerCursor},     {-8, Qt::SizeFDiagCursor}, {-9, Qt::SizeHorCursor},
    {-10, Qt::UpArrowCursor},   {-11, Qt::WaitCursor},       {-12, Qt::DragMoveCursor}, {-13, Qt::ForbiddenCursor},
    {-14, Qt::SplitHCursor},    {-15, Qt::SplitVCursor},     {-16, Qt::DragCopyCursor}, {-17, Qt::WaitCursor},
    {-18, Qt::ForbiddenCursor}, {-19, Qt::BusyCursor},       {-20, Qt::WhatsThisCursor}, {-21, Qt::PointingHandCursor},
    {-22, Qt::SizeAllCursor},
};

}  // namespace

Qt::CursorShape CursorShapeOf(int cursor) {
  // Numbers outside the table, such as -5, fall through to the arrow.
  for (const auto& [number, shape] : kCursors)
    if (number == cursor) return shape;
  return Qt::ArrowCursor;
}

int CursorNumberOf(Qt::CursorShape shape) {
  // The first match wins for shapes listed twice: after ShowCursor(-17) the wait shape reads back
  // as -11, not -17.
  for (const auto& [number, known] : kCursors)
    if (known == shape) return number;
  return kDefaultCursor;
}

void QtUiServices::ProcessEvents() { QCoreApplication::processEvents(); }

int QtUiServices::CurrentCursor() {
  const QCursor* cursor = QGuiApplication::overrideCursor();
  return cursor ? CursorNumberOf(cursor->shape()) : kDefaultCursor;
}

void QtUiServices::ShowCursor(int cursor) {
  // Qt stacks override cursors and each restore pops one, so the loop runs until none is left.
  if (cursor == kDefaultCursor) {
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  } else if (QGuiApplication::overrideCursor()) {
    // Changing the top entry keeps the stack from growing with each call.
    QGuiApplication::changeOverrideCursor(QCursor(CursorShapeOf(cursor)));
  } else {
    QGuiApplication::setOverrideCursor(QCursor(CursorShapeOf(cursor)));
  }
}

unsigned QtUiServices::RegisterClipboardFormat(const std::string& name) {
  unsigned format = UiServices::RegisterClipboardFormat(name);
  formatNames_[format] = name;
  return format;
}

QString QtUiServices::ClipboardMimeType(unsigned format) const {
  auto found = formatNames_.find(format);
  // A format not registered through this object has no name here.
  if (found == formatNames_.end()) return QString();
  // Qt's name for a format a desktop clipboard knows by name.
  return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(QString::fromStdString(found->second));
}

}  // namespace brimtal
