// A stack of saved screen cursors, kept as text: each saved cursor number in decimal
// followed by one blank, newest first ("-11 0 " after two busy cursors over the default).
#pragma once

#include <string>

namespace brimtal {

std::string& CursorStack();

// Saves the current cursor on the stack and shows the given one at once.
void PushCursor(int cursor);
void PushBusyCursor();
// Shows the last saved cursor again (the default cursor when the stack is empty). Never fails.
void PopCursor();

// A busy cursor for the life of the object, restored also when an error passes through.
class BusyCursor {
 public:
  BusyCursor() { PushBusyCursor(); }
  ~BusyCursor() { PopCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace brimtal
