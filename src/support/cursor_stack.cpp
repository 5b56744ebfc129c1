/*
 * Saves and restores the screen cursor through one shared string, written and read at its front,
 * so each push needs its own pop.
 */
#include "support/cursor_stack.h"

#include <charconv>

#include "support/text_utils.h"
#include "support/ui_services.h"

namespace brimtal {

std::string& CursorStack() {
  static std::string stack;
  return stack;
}

void PushCursor(int cursor) {
  UiServices& ui = CurrentUiServices();
  CursorStack().insert(0, std::to_string(ui.CurrentCursor()) + " ");
  ui.ShowCursor(cursor);
  ui.ProcessEvents();
}

void PushBusyCursor() { PushCursor(kHourglassCursor); }

void PopCursor() {
  try {
    std::string saved = SplitAtChar(CursorStack(), ' ');
    int cursor = kDefaultCursor;
    const char* first = saved.data();
    const char* last = saved.data() + saved.size();
    auto [end, error] = std::from_chars(first, last, cursor);
    // An empty stack gives no digits, which from_chars reports as an error; a number with anything
    // after it is refused too.
    if (error != std::errc() || end != last) cursor = kDefaultCursor;
    UiServices& ui = CurrentUiServices();
    ui.ShowCursor(cursor);
    ui.ProcessEvents();
  } catch (...) {
    // Restoring a cursor is never worth ending a run for.
  }
}

}  // namespace brimtal
