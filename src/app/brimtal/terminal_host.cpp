#include "app/brimtal/terminal_host.h"

namespace brimtal {

void TerminalHost::ClearProgress() {
  if (!progressShown_) return;
  std::fputs("\r\033[K", stream_);
  progressShown_ = false;
}

void TerminalHost::ShowProcessing(const std::string& fullPath) {
  ++filesStarted_;
  if (!showProgress_) return;
  std::string line = std::to_string(filesStarted_) + " : " + fullPath;
  const size_t width = static_cast<size_t>(TerminalWidth(fileno(stream_))) - 1;
  if (line.size() > width) line = "..." + line.substr(line.size() - (width - 3));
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
