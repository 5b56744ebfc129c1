#include "converter/fortran/statement_walk.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "converter/fortran/statement_reader.h"
#include "support/text_utils.h"

namespace brimtal {

namespace {

// Appends the text upper-cased, sixteen bytes at a time where the processor allows it.
void AppendUpper(std::string& out, std::string_view text) {
  const size_t at = out.size();
  out.resize(at + text.size());
  char* target = out.data() + at;
  size_t i = 0;
#if defined(__SSE2__)
  // A byte is a lower-case letter when c - 'a' is below 26 unsigned: signed after flipping the
  // top bit.
  const __m128i a = _mm_set1_epi8('a'), flip = _mm_set1_epi8(static_cast<char>(0x80)),
                limit = _mm_set1_epi8(static_cast<char>(26 - 128)), difference = _mm_set1_epi8(32);
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    const __m128i lower = _mm_cmplt_epi8(_mm_xor_si128(_mm_sub_epi8(block, a), flip), limit);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), _mm_sub_epi8(block, _mm_and_si128(lower, difference)));
  }
#endif
  for (; i < text.size(); ++i) {
    const char c = text[i];
    target[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  }
}

// Where a line ends, and where its first quote or "!" stands (npos when none), sixteen bytes at
// a time where the processor allows it.
struct LineShape {
  size_t length = 0, quoteOrBang = std::string_view::npos;
};

LineShape ShapeOf(const char* line, size_t available) {
  LineShape shape;
  size_t at = 0;
#if defined(__SSE2__)
  const __m128i newline = _mm_set1_epi8('\n'), apostrophe = _mm_set1_epi8('\''), quote = _mm_set1_epi8('"'),
                bang = _mm_set1_epi8('!');
  for (; at + 16 <= available; at += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + at));
    const unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, newline)));
    const unsigned marks = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, apostrophe), _mm_cmpeq_epi8(block, quote)),
                     _mm_cmpeq_epi8(block, bang))));
    if (marks != 0 && shape.quoteOrBang == std::string_view::npos) shape.quoteOrBang = at + static_cast<size_t>(__builtin_ctz(marks));
    if (ends != 0) {
      shape.length = at + static_cast<size_t>(__builtin_ctz(ends));
      return shape;
    }
  }
#endif
  for (; at < available; ++at) {
    const char c = line[at];
    if (c == '\n') {
      shape.length = at;
      return shape;
    }
    if ((c == '\'' || c == '"' || c == '!') && shape.quoteOrBang == std::string_view::npos) shape.quoteOrBang = at;
  }
  shape.length = available;
  return shape;
}

// The text less the bytes up to code 32 at both ends; statements are indented, so the
// leading blanks are passed eight at a time first.
std::string_view Trimmed(std::string_view text) {
  size_t first = 0, last = text.size();
  while (first + 8 <= last && std::memcmp(text.data() + first, "        ", 8) == 0) first += 8;
  while (first < last && IsWhite(text[first])) ++first;
  while (last > first && IsWhite(text[last - 1])) --last;
  return text.substr(first, last - first);
}

}  // namespace

std::string_view StatementWalk::TakeLine(bool& quoteOrBang) {
  size_t start = pos_;
  // Most lines are read: a comment line or an empty one sends to the reader's own search.
  if (start >= text_.size() || text_[start] == '\n' || IsCommentStart(text_[start])) {
    start = FirstReadLine(text_, pos_);
    if (start == std::string_view::npos) {
      // Nothing but comments is left: the reader takes the last line, whatever it holds.
      if (pos_ >= text_.size()) {
        quoteOrBang = false;
        return std::string_view();
      }
      start = pos_;
      for (size_t next = start; next < text_.size();) {
        start = next;
        next = next + LineLength(text_.data() + next, text_.size() - next) + 1;
      }
    }
  }
  const LineShape shape = ShapeOf(text_.data() + start, text_.size() - start);
  lastLineStart_ = start;
  pos_ = std::min(start + shape.length + 1, text_.size());
  std::string_view line = text_.substr(start, shape.length);
  const size_t content = line.size() - (!line.empty() && line.back() == '\r' ? 1 : 0);
  if (content > kLastStatementColumn) line = line.substr(0, kLastStatementColumn);
  quoteOrBang = shape.quoteOrBang < line.size();
  return line;
}

std::string_view StatementWalk::Next() {
  statement_.clear();
  for (;;) {
    std::string_view line;
    bool cleaned = false;
    if (pending_) {
      pending_ = false;
      line = pendingLine_;
      cleaned = pendingCleaned_;
    } else {
      bool quoteOrBang = false;
      line = TakeLine(quoteOrBang);
      if (quoteOrBang) {
        AssignUpperCase(cleaned_, line);
        RemoveQuotesAndComment(cleaned_);
        line = cleaned_;
        cleaned = true;
      }
    }
    const bool continuation = line.size() >= 6 && line[0] == ' ' && static_cast<unsigned char>(line[5]) > 32;
    if (continuation) {
      line.remove_prefix(6);
    } else if (!statement_.empty()) {
      pending_ = true;
      pendingLine_ = line;
      pendingCleaned_ = cleaned;
      pendingStart_ = lastLineStart_;
      return statement_;
    } else {
      line = Trimmed(line);
    }
    if (!line.empty()) {
      if (line[0] == '&') line.remove_prefix(1);
      if (cleaned)
        statement_.append(line);
      else
        AppendUpper(statement_, line);
      if (!statement_.empty() && statement_.back() == '&') statement_.pop_back();
    }
    if (pos_ >= text_.size()) return statement_;
  }
}

}  // namespace brimtal
