// Takes logical Fortran statements off the front of a source text: comment lines skipped,
// quoted text removed, "!" comments cut, continuation lines joined, all in upper case.
// The text is walked with a position; nothing is erased from its front.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brimtal {

// Removes every complete piece quoted with the quote character, left to right; an unpaired
// quote and what follows it stay.
void StripQuoted(char quote, std::string& text);

class StatementReader {
 public:
  explicit StatementReader(std::string_view text) : text_(text) {}

  // The next statement; empty only when the text holds no further statement.
  std::string NextStatement();

  // Characters taken so far, each line counting its length plus one. A line put back is
  // given back too, but the comment lines skipped before it are not.
  int64_t ReadPos() const { return ReadPos_; }
  int64_t SavedReadPos() const { return SavedReadPos_; }
  bool AtEnd() const { return pos_ >= text_.size(); }
  // What is left to read, as a text: a line that ended a statement stands in front of it,
  // upper-cased and followed by LF.
  std::string RemainingText() const;

 private:
  // Takes the next line (up to LF, without it) and counts it in ReadPos.
  std::string_view NextLine();
  // The next line that is not a comment line, upper-cased; at the end of the text, the last
  // line taken whatever it holds.
  void NextSourceLine(std::string& line);

  std::string_view text_;
  std::string line_;  // reused from line to line
  size_t pos_ = 0;
  size_t lastLineStart_ = 0;
  bool pushedBack_ = false;
  int64_t ReadPos_ = 0;
  int64_t SavedReadPos_ = 0;
};

}  // namespace brimtal
