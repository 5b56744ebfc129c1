// How the batch program shows a run: error lines and messages on standard error, and a
// progress line that rewrites itself only when standard error is a terminal.
#pragma once

#include <cstdio>
#include <string>

#include "converter/run_host.h"

namespace brimtal {

class TerminalHost : public RunHost {
 public:
  TerminalHost(std::FILE* stream, bool showProgress) : stream_(stream), showProgress_(showProgress) {}

  void ShowProcessing(const std::string& fullPath) override;
  void ShowFound() override;
  void AddErrorLine(const std::string& line) override;
  // A line of its own (its bytes as they are), the progress line cleared first.
  void PrintLine(const std::string& text);
  void ClearProgress();

 private:
  std::FILE* stream_;
  bool showProgress_;
  bool progressShown_ = false;
  int filesStarted_ = 0;
};

// The width of the terminal on the descriptor, or 80.
int TerminalWidth(int fd);

}  // namespace brimtal
