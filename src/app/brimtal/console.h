// What the batch program needs from the system's console, implemented once per platform
// (console_posix.cpp, console_win32.cpp).
#pragma once

namespace brimtal {

// Before anything is printed: the result text and the messages go out byte for byte (no CR
// added before LF), and a console shows the progress line's escape sequences.
void PrepareStandardStreams();

}  // namespace brimtal
