/*
 * Draws a progress line in place on a stream and wipes it before a permanent line is printed.
 * ShowProcessing sets progressShown_ and ClearProgress resets it; PrintLine calls ClearProgress
 * first, so a message never starts behind leftover progress text.
 */
#include "app/brimtal/terminal_host.h"

#include "app/brimtal/progress_elision.h"

namespace brimtal {

void TerminalHost::ClearProgress() {
  if (!progressShown_) return;
  std::fputs("\r\033[K", stream_);
  progressShown_ = false;
}

void TerminalHost::ShowProcessing(const std::string& fullPath) {
  ++filesStarted_;
  if (!showProgress_) return;
  // The last column stays free: a line that fills it wraps on some terminals.
  const int columns = TerminalWidth(fileno(stream_));
  // An 80-column terminal gives 79; a width of 1 or less gives 0, never a negative number turned
  // into a huge size_t.
  const std::string line = ElideProgressLine(std::to_string(filesStarted_) + " : " + fullPath,
                                             columns > 1 ? static_cast<size_t>(columns - 1) : 0);
  std::fputs("\r\033[K", stream_);
  std::fwrite(line.data(), 1, line.size(), stream_);
  std::fflush(stream_);
  progressShown_ = true;
}

void TerminalHost::ShowFound() { PrintLine("trouv\xC3\xA9"); }

void TerminalHost::AddErrorLine(const std::string& line) { PrintLine(line); }

void TerminalHost::PrintLine(const std::string& text) {
  ClearProgress();
  std::fwrite(text.data(), 1, text.size(), stream_);
  std::fputc('\n', stream_);
  std::fflush(stream_);
}

}  // namespace brimtal
