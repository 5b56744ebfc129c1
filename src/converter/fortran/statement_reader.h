// Takes logical Fortran statements off the front of a source text: comment lines skipped,
// quoted text removed, "!" comments cut, continuation lines joined, all in upper case.
// The text is walked with a position; nothing is erased from its front.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "converter/fortran/source_form.h"

namespace brimtal {

// Removes every complete piece quoted with the quote character, left to right; an unpaired
// quote and what follows it stay.
void StripQuoted(char quote, std::string& text);

// Fixed form: from a line start, the start of the first line that is read (neither empty nor a
// comment line), or npos when every line left is empty or a comment.
size_t FirstReadLine(std::string_view text, size_t at);

// Whether the text holds a quote or a "!", the only bytes that cleaning a line looks for.
bool HoldsQuoteOrBang(std::string_view text);

// Quoted text removed (apostrophes first, then double quotes) and a "!" comment cut, as the
// reader cleans every line once it is upper case.
void RemoveQuotesAndComment(std::string& line);

// A fixed-form line that begins with one of these is a comment line.
inline bool IsCommentStart(char c) { return c == '*' || c == '!' || c == 'C' || c == 'c'; }

// Columns 73 and beyond of a fixed-form line held card sequence numbers: they are not read.
inline constexpr size_t kLastStatementColumn = 72;

// The offset of the first LF of the text, or its length when it holds none. Lines are short:
// thirty-two bytes are looked at a time in place (then sixteen), rather than a call for each
// line; and the readers that take a routine's lines one by one call this for each, so it is
// inline.
inline size_t LineLength(const char* text, size_t available) {
  size_t at = 0;
#if defined(__SSE2__)
  const __m128i newline = _mm_set1_epi8('\n');
  const auto feeds = [&](size_t from) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, newline)));
  };
  for (; at + 32 <= available; at += 32) {
    const unsigned ends = feeds(at) | (feeds(at + 16) << 16);
    if (ends != 0) return at + static_cast<size_t>(__builtin_ctz(ends));
  }
  if (at + 16 <= available) {
    if (const unsigned ends = feeds(at); ends != 0) return at + static_cast<size_t>(__builtin_ctz(ends));
    at += 16;
  }
#endif
  for (; at < available; ++at)
    if (text[at] == '\n') return at;
  return available;
}

// Fixed form: a non-blank character in column 6 continues a statement, "C", "*" or "!" in
// column 1 makes a comment line, columns past 72 are not read.
// Free form: "!" starts a comment anywhere outside quotes, a line ending with "&" goes on in
// the next (whose leading "&" is dropped; comment and blank lines between are skipped), ";"
// separates statements, lines beginning with "#" (the preprocessor's) are skipped.
class StatementReader {
 public:
  explicit StatementReader(std::string_view text, SourceForm form = SourceForm::Fixed) : text_(text), form_(form) {}

  // The next statement; empty only when the text holds no further statement.
  std::string NextStatement();
  // The same into a text the caller keeps from statement to statement (no allocation).
  void NextStatement(std::string& statement);

  // Characters taken so far, each line counting its length plus one. A line put back is
  // given back too, but the comment lines skipped before it are not.
  int64_t ReadPos() const { return ReadPos_; }
  int64_t SavedReadPos() const { return SavedReadPos_; }
  bool AtEnd() const { return !pushedBack_ && pos_ >= text_.size() && pendingAt_ >= pending_.size(); }
  // One past the LF of the last line of the statement last yielded (comment lines before a
  // continuation line count in; those after the statement do not).
  size_t StatementEnd() const { return statementEnd_; }
  // Where the text not yet read begins (a line put back counts as not read).
  size_t UnreadPosition() const { return pushedBack_ ? lastLineStart_ : pos_; }
  // What is left to read, as a text: a line that ended a statement stands in front of it,
  // upper-cased and followed by LF.
  std::string RemainingText() const;

 private:
  // Takes the next line (up to LF, without it) and counts it in ReadPos.
  std::string_view NextLine();
  void NextFreeFormStatement(std::string& statement);
  // The next line that is not a comment line, upper-cased; at the end of the text, the last
  // line taken whatever it holds.
  void NextSourceLine(std::string& line);

  std::string_view text_;
  SourceForm form_;
  // Free form: the statements after the first of a line that ";" separated.
  std::vector<std::string> pending_;
  size_t pendingAt_ = 0;
  // The line being looked at, quotes removed and "!" comment cut; reused from line to line.
  // A line that ended a statement stays here, put back, for the next statement.
  std::string line_;
  size_t pos_ = 0;
  size_t lastLineStart_ = 0;
  size_t lastLineLength_ = 0;
  bool pushedBack_ = false;
  size_t statementEnd_ = 0;
  int64_t ReadPos_ = 0;
  int64_t SavedReadPos_ = 0;
};

}  // namespace brimtal
