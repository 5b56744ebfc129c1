#include <sys/ioctl.h>
#include <unistd.h>

#include "app/brimtal/console.h"
#include "app/brimtal/terminal_host.h"

namespace brimtal {

void PrepareStandardStreams() {}  // the streams carry bytes as they are already

int TerminalWidth(int fd) {
  struct winsize size {};
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

}  // namespace brimtal
