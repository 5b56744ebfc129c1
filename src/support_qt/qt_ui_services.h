// The support library's UI services on Qt: waiting events handled by the application, the
// numbered cursors shown as Qt override cursors, and clipboard format names as MIME types.
#pragma once

#include <QString>
#include <Qt>

#include "support/ui_services.h"

namespace brimtal {

class QtUiServices : public UiServices {
 public:
  void ProcessEvents() override;
  int CurrentCursor() override;
  void ShowCursor(int cursor) override;
  unsigned RegisterClipboardFormat(const std::string& name) override;

  // The MIME type under which Qt carries a registered clipboard format ("" when unknown).
  QString ClipboardMimeType(unsigned format) const;

 private:
  std::map<unsigned, std::string> formatNames_;
};

Qt::CursorShape CursorShapeOf(int cursor);
int CursorNumberOf(Qt::CursorShape shape);

}  // namespace brimtal
