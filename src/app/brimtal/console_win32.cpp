#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "app/brimtal/console.h"
#include "app/brimtal/terminal_host.h"

// The C runtime leaves "*" and "?" in the arguments as they are: the program expands its
// patterns itself, with its own rules, and shows each as written.
extern "C" {
int _dowildcard = 0;
}

namespace brimtal {

namespace {

UINT formerOutputCodePage = 0;

void RestoreOutputCodePage() { ::SetConsoleOutputCP(formerOutputCodePage); }

}  // namespace

void PrepareStandardStreams() {
  // Text mode would write CR LF for every LF: the result text has its own CR LF already.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  HANDLE errorStream = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (::GetConsoleMode(errorStream, &mode)) {
    ::SetConsoleMode(errorStream, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    // The program's own messages are UTF-8, as on other systems; the console shows them so
    // while the program runs.
    formerOutputCodePage = ::GetConsoleOutputCP();
    if (formerOutputCodePage != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8)) std::atexit(RestoreOutputCodePage);
  }
}

int TerminalWidth(int fd) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  HANDLE console = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (console != INVALID_HANDLE_VALUE && ::GetConsoleScreenBufferInfo(console, &info)) {
    const int width = info.srWindow.Right - info.srWindow.Left + 1;
    if (width > 0) return width;
  }
  return 80;
}

}  // namespace brimtal
