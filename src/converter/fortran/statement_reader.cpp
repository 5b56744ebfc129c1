#include "converter/fortran/statement_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "support/text_utils.h"

namespace brimtal {

namespace {

// Whether a line that begins with the character is read: neither empty nor a comment line.
bool BeginsReadLine(char c) { return c != '\n' && !IsCommentStart(c); }

}  // namespace

// From a line start, the start of the first line that is read, or npos when every line left
// is empty or a comment. Runs of comment lines are long (a routine's documentation): their
// line ends are taken sixty-four bytes at a time.
size_t FirstReadLine(std::string_view text, size_t at) {
  if (at >= text.size()) return std::string_view::npos;
  if (BeginsReadLine(text[at])) return at;
#if defined(__SSE2__)
  const __m128i newline = _mm_set1_epi8('\n');
  for (; at + 64 <= text.size(); at += 64) {
    uint64_t ends = 0;
    for (unsigned part = 0; part < 4; ++part) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at + 16 * part));
      ends |= uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, newline)))} << (16 * part);
    }
    for (; ends != 0; ends &= ends - 1) {
      const size_t next = at + static_cast<size_t>(__builtin_ctzll(ends)) + 1;
      if (next >= text.size()) return std::string_view::npos;
      if (BeginsReadLine(text[next])) return next;
    }
  }
#endif
  for (; at < text.size(); ++at) {
    if (text[at] != '\n') continue;
    if (at + 1 >= text.size()) return std::string_view::npos;
    if (BeginsReadLine(text[at + 1])) return at + 1;
  }
  return std::string_view::npos;
}

bool HoldsQuoteOrBang(std::string_view text) {
  size_t at = 0;
#if defined(__SSE2__)
  const __m128i apostrophe = _mm_set1_epi8('\''), quote = _mm_set1_epi8('"'), bang = _mm_set1_epi8('!');
  const auto holds16 = [&](size_t offset) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + offset));
    const __m128i marks = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, apostrophe), _mm_cmpeq_epi8(block, quote)),
                                       _mm_cmpeq_epi8(block, bang));
    return _mm_movemask_epi8(marks) != 0;
  };
  if (text.size() >= 16) {
    for (; at + 16 <= text.size(); at += 16)
      if (holds16(at)) return true;
    // The last sixteen bytes, some of them again.
    return at < text.size() && holds16(text.size() - 16);
  }
#endif
  for (; at < text.size(); ++at)
    if (text[at] == '\'' || text[at] == '"' || text[at] == '!') return true;
  return false;
}

void StripQuoted(char quote, std::string& text) {
  size_t open = text.find(quote);
  if (open == std::string::npos) return;
  // Removing a piece leaves no quote ahead of it, so one walk from left to right gives the
  // same result as searching again from the start after every removal. The text kept is moved
  // down in place: it never overtakes what is still to be read.
  char* const data = text.data();
  size_t kept = open, from = open;
  while (open != std::string::npos) {
    const size_t close = text.find(quote, open + 1);
    if (close == std::string::npos) break;
    std::memmove(data + kept, data + from, open - from);
    kept += open - from;
    from = close + 1;
    open = text.find(quote, from);
  }
  std::memmove(data + kept, data + from, text.size() - from);
  text.resize(kept + text.size() - from);
}

void RemoveQuotesAndComment(std::string& line) {
  if (!HoldsQuoteOrBang(line)) return;
  StripQuoted('\'', line);
  StripQuoted('"', line);
  const size_t bang = line.find('!');
  if (bang != std::string::npos) line.resize(bang);
}

std::string_view StatementReader::NextLine() {
  lastLineStart_ = pos_;
  const size_t length = LineLength(text_.data() + pos_, text_.size() - pos_);
  const std::string_view line = text_.substr(pos_, length);
  pos_ = std::min(pos_ + length + 1, text_.size());
  lastLineLength_ = line.size();
  ReadPos_ += static_cast<int64_t>(line.size()) + 1;
  return line;
}

void StatementReader::NextSourceLine(std::string& line) {
  std::string_view taken;
  // The comment lines before the next line read count in ReadPos as if taken one by one.
  if (const size_t next = FirstReadLine(text_, pos_); next != std::string_view::npos) {
    ReadPos_ += static_cast<int64_t>(next - pos_);
    pos_ = next;
    taken = NextLine();
  } else {
    // Nothing but comments is left: the last line is taken, whatever it holds.
    while (pos_ < text_.size()) taken = NextLine();
  }
  // Columns 73 and beyond held card sequence numbers: compilers ignore them.
  const size_t content = taken.size() - (!taken.empty() && taken.back() == '\r' ? 1 : 0);
  if (content > kLastStatementColumn) taken = taken.substr(0, kLastStatementColumn);
  AssignUpperCase(line, taken);
}

std::string StatementReader::NextStatement() {
  std::string statement;
  NextStatement(statement);
  return statement;
}

void StatementReader::NextFreeFormStatement(std::string& statement) {
  statement.clear();
  if (pendingAt_ < pending_.size()) {
    statement.swap(pending_[pendingAt_++]);
    return;
  }
  pending_.clear();
  pendingAt_ = 0;
  std::string logical;
  std::string& line = line_;
  while (pos_ < text_.size()) {
    bool continuing = false;
    while (pos_ < text_.size()) {
      line.assign(NextLine());
      UpperCaseInPlace(line);
      RemoveQuotesAndComment(line);
      std::string_view text = TrimView(line);
      if (text.empty() || text[0] == '#') continue;  // comment, blank or preprocessor line
      if (continuing && text[0] == '&') text.remove_prefix(1);
      continuing = !text.empty() && text.back() == '&';
      if (continuing) text.remove_suffix(1);
      logical.append(text);
      statementEnd_ = pos_;
      if (!continuing) break;
    }
    // ";" separates statements on a line.
    std::string_view rest = logical;
    while (!rest.empty()) {
      const std::string_view piece = TrimView(SplitAt(rest, ";"));
      if (piece.empty()) continue;
      if (statement.empty())
        statement.assign(piece);
      else
        pending_.emplace_back(piece);
    }
    if (!statement.empty()) return;
    logical.clear();
  }
}

void StatementReader::NextStatement(std::string& statement) {
  if (form_ == SourceForm::Free) {
    NextFreeFormStatement(statement);
    return;
  }
  statement.clear();
  std::string& line = line_;
  for (;;) {
    SavedReadPos_ = ReadPos_;
    if (pushedBack_) {
      // Taken again: it counts once more, and it is already cleaned.
      pushedBack_ = false;
      ReadPos_ += static_cast<int64_t>(lastLineLength_) + 1;
    } else {
      NextSourceLine(line);
      RemoveQuotesAndComment(line);
    }

    const bool continuation = line.size() >= 6 && line[0] == ' ' && static_cast<unsigned char>(line[5]) > 32;
    if (continuation) {
      line.erase(0, 6);
    } else if (!statement.empty()) {
      // The line starts the next statement: put it back for the next call.
      pushedBack_ = true;
      ReadPos_ = SavedReadPos_;
      return;
    } else {
      const std::string_view trimmed = TrimView(line);
      if (trimmed.size() != line.size()) line.assign(trimmed.data(), trimmed.size());
    }

    statementEnd_ = pos_;
    if (!line.empty()) {
      statement.append(line, line[0] == '&' ? 1 : 0, std::string::npos);
      if (!statement.empty() && statement.back() == '&') statement.pop_back();
    }
    if (AtEnd()) return;
  }
}

std::string StatementReader::RemainingText() const {
  if (!pushedBack_) return std::string(text_.substr(pos_));
  std::string remaining = UpperCase(text_.substr(lastLineStart_, lastLineLength_));
  remaining += '\n';
  remaining.append(text_.substr(pos_));
  return remaining;
}

}  // namespace brimtal
