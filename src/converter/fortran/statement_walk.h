// A fixed-form text taken statement by statement exactly as the StatementReader takes it
// (comment lines skipped, columns past 72 left out, quoted text removed and "!" comments cut
// line by line, continuation lines joined, upper case), for a caller that reads every
// statement of long routines: a line is copied once, into the statement, and only a line
// that holds a quote or a "!" is cleaned apart first.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brimtal {

class StatementWalk {
 public:
  explicit StatementWalk(std::string_view text) : text_(text) {}

  // The next statement (valid until the next call); empty only when the text holds no
  // further statement.
  std::string_view Next();
  // Where the text not yet read begins, as StatementReader::UnreadPosition says it.
  size_t UnreadPosition() const { return pending_ ? pendingStart_ : pos_; }

 private:
  // Takes the next line that is read, as the reader does (empty at the end of the text), and
  // tells whether it holds a quote or a "!".
  std::string_view TakeLine(bool& quoteOrBang);

  std::string_view text_;
  size_t pos_ = 0;
  std::string statement_;
  std::string cleaned_;  // a line that held a quote or a "!", upper-cased and cleaned
  // A line taken that begins the next statement: its text (cleaned_ or the raw line) and start.
  bool pending_ = false;
  bool pendingCleaned_ = false;
  std::string_view pendingLine_;
  size_t pendingStart_ = 0;
  size_t lastLineStart_ = 0;
};

}  // namespace brimtal
