/*
 * The constructor registers two clipboard formats, whose numbers the getters return as 0 until
 * then, and empties the shared lists; the destructor deletes the listed files before it empties
 * the lists again.
 */
#include "support/support_session.h"

#include <clocale>

#include "support/cursor_stack.h"
#include "support/temp_files.h"
#include "support/ui_services.h"

namespace brimtal {

namespace {
unsigned htmlFormat = 0;
unsigned dropEffectFormat = 0;
}  // namespace

unsigned HtmlClipboardFormat() { return htmlFormat; }
unsigned DropEffectClipboardFormat() { return dropEffectFormat; }

void UseDotDecimalSeparator() { std::setlocale(LC_NUMERIC, "C"); }

SupportSession::SupportSession() {
  UiServices& ui = CurrentUiServices();
  htmlFormat = ui.RegisterClipboardFormat("HTML Format");
  dropEffectFormat = ui.RegisterClipboardFormat("Preferred DropEffect");
  TempFileList().clear();
  UseDotDecimalSeparator();
  CursorStack().clear();
}

SupportSession::~SupportSession() {
  ClearTempFiles();
  // ClearTempFiles leaves its items listed and needs them to find the files, so the list is
  // emptied only after it.
  TempFileList().clear();
  CursorStack().clear();
  CursorStack().shrink_to_fit();
}

}  // namespace brimtal
