#include "converter/fortran/statement_walk.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "converter/fortran/argument_intents.h"
#include "converter/fortran/name_starts.h"
#include "converter/fortran/statement_reader.h"
#include "support/text_utils.h"

namespace brimtal {

namespace {

// Copies the text upper-cased to the target, which has room for sixteen bytes more: sixteen
// bytes at a time where the processor allows it, reading on past the text's end as long as
// the bytes up to the limit can be read.
void CopyUpper(char* target, std::string_view text, const char* limit) {
  size_t i = 0;
#if defined(__SSE2__)
  // A byte is a lower-case letter when c - 'a' is below 26 unsigned: signed after flipping the
  // top bit.
  const __m128i a = _mm_set1_epi8('a'), flip = _mm_set1_epi8(static_cast<char>(0x80)),
                limitLetters = _mm_set1_epi8(static_cast<char>(26 - 128)), difference = _mm_set1_epi8(32);
  for (; i < text.size() && text.data() + i + 16 <= limit; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    const __m128i lower = _mm_cmplt_epi8(_mm_xor_si128(_mm_sub_epi8(block, a), flip), limitLetters);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), _mm_sub_epi8(block, _mm_and_si128(lower, difference)));
  }
#endif
  for (; i < text.size(); ++i) {
    const char c = text[i];
    target[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  }
  (void)limit;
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
    const unsigned marks = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(block, apostrophe), _mm_cmpeq_epi8(block, quote)), _mm_cmpeq_epi8(block, bang))));
    if (marks != 0 && shape.quoteOrBang == std::string_view::npos)
      shape.quoteOrBang = at + static_cast<size_t>(__builtin_ctz(marks));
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
// leading ones are looked for sixteen at a time where the processor allows it.
std::string_view Trimmed(std::string_view text) {
  size_t first = 0, last = text.size();
#if defined(__SSE2__)
  const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80)), space = _mm_set1_epi8(static_cast<char>(32 - 128));
  while (first + 16 <= last) {
    const __m128i block = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + first)), flip);
    const unsigned printing = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(block, space)));
    if (printing != 0) {
      first += static_cast<size_t>(__builtin_ctz(printing));
      break;
    }
    first += 16;
  }
#endif
  while (first < last && IsWhite(text[first])) ++first;
  while (last > first && IsWhite(text[last - 1])) --last;
  return text.substr(first, last - first);
}

}  // namespace

void StatementWalk::Restart(std::string_view text) {
  text_ = text;
  pos_ = 0;
  pieces_.clear();
  kept_.clear();
  length_ = 0;
  pending_ = pendingCleaned_ = false;
  pendingLine_ = std::string_view();
  pendingStart_ = lastLineStart_ = 0;
}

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

void StatementWalk::Append(std::string_view piece, bool upper) {
  if (length_ + piece.size() + 16 > capacity_) {
    const size_t capacity = std::max<size_t>(2 * capacity_, length_ + piece.size() + 256);
    std::unique_ptr<char[]> grown(new char[capacity]);
    if (length_ > 0) std::memcpy(grown.get(), buffer_.get(), length_);
    buffer_ = std::move(grown);
    capacity_ = capacity;
  }
  if (upper)
    std::memcpy(buffer_.get() + length_, piece.data(), piece.size());
  else
    CopyUpper(buffer_.get() + length_, piece, text_.data() + text_.size());
  length_ += piece.size();
}

std::string_view StatementWalk::NextLine(bool& cleaned) {
  if (pending_) {
    pending_ = false;
    cleaned = pendingCleaned_;
    return pendingLine_;
  }
  bool quoteOrBang = false;
  const std::string_view line = TakeLine(quoteOrBang);
  cleaned = quoteOrBang;
  if (!quoteOrBang) return line;
  AssignUpperCase(cleaned_, line);
  RemoveQuotesAndComment(cleaned_);
  return cleaned_;
}

void StatementWalk::KeepBack(std::string_view line, bool cleaned) {
  pending_ = true;
  pendingLine_ = line;
  pendingCleaned_ = cleaned;
  pendingStart_ = lastLineStart_;
}

std::string_view StatementWalk::Next(const NameSieve* sieve) {
  if (sieve != nullptr) return NextSieved(*sieve);
  length_ = 0;
  for (;;) {
    bool cleaned = false;
    std::string_view line = NextLine(cleaned);
    const bool continuation = line.size() >= 6 && line[0] == ' ' && static_cast<unsigned char>(line[5]) > 32;
    if (continuation) {
      line.remove_prefix(6);
    } else if (length_ > 0) {
      KeepBack(line, cleaned);
      return std::string_view(buffer_.get(), length_);
    } else {
      line = Trimmed(line);
    }
    if (!line.empty()) {
      if (line[0] == '&') line.remove_prefix(1);
      Append(line, cleaned);
      if (length_ > 0 && buffer_[length_ - 1] == '&') --length_;
    }
    if (pos_ >= text_.size()) return std::string_view(buffer_.get(), length_);
  }
}

namespace {

bool IsNameByte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}
#if !defined(__SSE2__)
bool IsLetterByte(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
#endif

}  // namespace

void NameSieve::SetLetters(uint32_t bits, const uint64_t (&lengths)[26]) {
  letters_ = bits;
  std::copy(std::begin(lengths), std::end(lengths), std::begin(lengths_));
}

namespace {

#if defined(__SSE2__)
// The number of bits set in a sixteen-bit mask.
int Bits16(unsigned mask) {
  static constexpr std::array<unsigned char, 256> kBits = [] {
    std::array<unsigned char, 256> bits{};
    for (size_t i = 0; i < 256; ++i) bits[i] = static_cast<unsigned char>((i & 1) + bits[i / 2]);
    return bits;
  }();
  return kBits[mask & 255] + kBits[(mask >> 8) & 255];
}
#endif

}  // namespace

// Whether the statement, whose first word begins with END, may be the routine's END: "END"
// alone, or END SUBROUTINE or END FUNCTION, blanks anywhere (END IF, END DO and the like are
// looked at for their names only).
bool StatementWalk::MayEndRoutine() const {
  static constexpr std::string_view kSubroutine = "ENDSUBROUTINE", kFunction = "ENDFUNCTION";
  size_t length = 0;
  bool label = true, subroutine = true, function = true;
  for (const Piece& piece : pieces_) {
    for (size_t i = 0; i < piece.size; ++i) {
      const char c = piece.data[i];
      if (static_cast<unsigned char>(c) <= 32) continue;
      if (label && c >= '0' && c <= '9') continue;
      label = false;
      const char upper = UpperChar(c);
      subroutine = subroutine && kSubroutine[length] == upper;
      function = function && length < kFunction.size() && kFunction[length] == upper;
      ++length;
      if ((subroutine && length == kSubroutine.size()) || (function && length == kFunction.size())) return true;
      if (!subroutine && !function) return false;
    }
  }
  return length == 3;
}

// Whether the innermost bracket open at the position of the piece hands what it holds to nothing
// that may change it, as the reader of the statement would tell: a bracket after no name (an
// expression's), a component's, or one after a name the sieve says so of. Never a CALL
// statement's bracket, whatever its name.
bool StatementWalk::InInertBracket(const NameSieve& sieve, size_t piece, size_t at) const {
  // The "(" that opens it.
  for (int depth = 0;;) {
    while (at == 0) {
      if (piece == 0) return false;
      at = pieces_[--piece].size;
    }
    const char c = pieces_[piece].data[--at];
    if (c == ')') {
      ++depth;
    } else if (c == '(' && depth-- == 0) {
      break;
    }
  }
  // The name before it, blanks between; a name stands on one piece (see Passes).
  const auto skipBlanks = [this](size_t& number, size_t& end) {
    for (;;) {
      while (end == 0) {
        if (number == 0) return false;
        end = pieces_[--number].size;
      }
      const char c = pieces_[number].data[end - 1];
      if (c != ' ' && c != '\t') return true;
      --end;
    }
  };
  if (!skipBlanks(piece, at)) return true;
  const char* const data = pieces_[piece].data;
  size_t start = at;
  while (start > 0 && IsNameByte(data[start - 1])) --start;
  if (start == at || (data[start] >= '0' && data[start] <= '9')) return true;
  if (start > 0 && data[start - 1] == '%') return true;
  char name[64];
  if (at - start > sizeof name) return false;
  for (size_t k = start; k < at; ++k) name[k - start] = UpperChar(data[k]);
  if (!sieve.HandsNothingOn(std::string_view(name, at - start))) return false;
  // "CALL ABS( N )" calls a routine of that name.
  size_t end = start;
  if (!skipBlanks(piece, end)) return true;
  const std::string_view before(pieces_[piece].data, end);
  return before.size() < 4 || !BeginsCaseless(before.substr(before.size() - 4), "CALL");
}

// Whether the statement's pieces must be copied: a first word that may be END, CONTAINS,
// INTERFACE or ABSTRACT; a name that may go on from one piece into the next; an "&" (which
// the joining of the pieces may remove); a name the sieve accepts that stands first (after the
// label), after ")", after "=" inside brackets, before "=", as a piece of a bracket (after "("
// or ",", followed by what may end the piece), or anywhere in a statement that reads (READ,
// INQUIRE, ASSIGN, maybe after an IF).
bool StatementWalk::Passes(const NameSieve& sieve) const {
  if (pieces_.empty()) return false;
  // The first word after the label and a construct name ("OUTER: DO"), in the statement's first
  // bytes joined as the reader joins its pieces (a line that held only an "&" gives an empty one).
  // Most statements stand on one line: that line's piece is the statement.
  char head[96];
  std::string_view first(pieces_[0].data, pieces_[0].size);
  if (pieces_.size() > 1) {
    size_t headLength = 0;
    for (const Piece& piece : pieces_) {
      const size_t take = std::min(piece.size, sizeof head - headLength);
      std::memcpy(head + headLength, piece.data, take);
      if ((headLength += take) == sizeof head) break;
    }
    first = std::string_view(head, headLength);
  }
  while (!first.empty() && (IsWhite(first[0]) || (first[0] >= '0' && first[0] <= '9'))) first.remove_prefix(1);
  switch (first.empty() ? ' ' : UpperChar(first[0])) {
    case 'E':
      if (BeginsCaseless(first, "END")) {
        // END IF, END DO and the like are told by the letter after END (blanks between).
        size_t next = 3;
        while (next < first.size() && static_cast<unsigned char>(first[next]) <= 32) ++next;
        const char letter = next < first.size() ? UpperChar(first[next]) : 'S';
        if ((letter == 'S' || letter == 'F') && MayEndRoutine()) return true;
      }
      break;
    case 'C':
      if (BeginsCaseless(first, "CONTAINS")) return true;
      break;
    case 'A':
      if (BeginsCaseless(first, "ABSTRACT")) return true;
      break;
    case 'I':
      if (BeginsCaseless(first, "INTERFACE")) return true;
      break;
    default: break;
  }
  // Whether the statement reads (READ, INQUIRE, ASSIGN) or may have a statement after a
  // condition (IF, WHERE, FORALL): its keyword may also come after a construct name (a name,
  // blanks, one colon), which the reader takes off only after a single label. Looked at only
  // once a name the sieve accepts is met: most statements hold none.
  bool reads = false, condition = false, keywordsLooked = false;
  const auto lookAtKeyword = [&](std::string_view word) {
    // Only these first letters begin such a keyword.
    const char letter = word.empty() ? ' ' : static_cast<char>(word[0] | 32);
    if (letter != 'r' && letter != 'a' && letter != 'i' && letter != 'w' && letter != 'f') return;
    const ReadingWord what = ReadingWordOf(word);
    reads |= what == ReadingWord::Reads;
    condition |= what == ReadingWord::Condition;
  };
  const auto lookAtKeywords = [&] {
    keywordsLooked = true;
    lookAtKeyword(first);
    if (first.find(':') == std::string_view::npos) return;
    size_t end = 0;
    while (end < first.size() && IsNameByte(first[end])) ++end;
    size_t colon = end;
    while (colon < first.size() && IsWhite(first[colon])) ++colon;
    if (end > 0 && colon + 1 < first.size() && first[colon] == ':' && first[colon + 1] != ':') {
      std::string_view word = first.substr(colon + 1);
      while (!word.empty() && IsWhite(word[0])) word.remove_prefix(1);
      lookAtKeyword(word);
    }
  };
  char name[64];
  int conditionReads = -1;  // not looked for yet
  // The nearest byte above code 32 before the position (0 at the statement's start), and after
  // the name that ends there (0 at its end), over the pieces: what trimming leaves, as the
  // reading of what a statement assigns trims.
  const auto before = [&](size_t piece, size_t at) -> char {
    for (;;) {
      while (at > 0) {
        const char c = pieces_[piece].data[--at];
        if (!IsWhite(c)) return c;
      }
      if (piece == 0) return 0;
      at = pieces_[--piece].size;
    }
  };
  const auto after = [&](size_t piece, size_t at) -> char {
    for (;; at = 0) {
      for (; at < pieces_[piece].size; ++at) {
        const char c = pieces_[piece].data[at];
        if (!IsWhite(c)) return c;
      }
      if (++piece == pieces_.size()) return 0;
    }
  };
  // A name at the position, with the bytes up to the end known to be its own, at the depth of
  // brackets depthAt() tells (worked out only when asked): whether the statement counts for it.
  const auto counts = [&](size_t piece, size_t start, size_t end, const auto& depthAt) {
    const char* const data = pieces_[piece].data;
    const size_t size = pieces_[piece].size;
    while (end < size && IsNameByte(data[end])) ++end;
    const size_t length = end - start;
    if (!sieve.MayAccept(UpperChar(data[start]), length)) return false;
    if (length <= sizeof name) {
      for (size_t k = 0; k < length; ++k) name[k] = UpperChar(data[start + k]);
      if (!sieve.Accepts(std::string_view(name, length))) return false;
    }
    if (!keywordsLooked) lookAtKeywords();
    if (reads) return true;
    const char previous = before(piece, start), next = after(piece, end);
    // A component ("N%C = 0", "( N%C = 1, 2 )") is looked at by the reader, whatever holds it.
    if (previous == 0 || (previous >= '0' && previous <= '9') || previous == ':' || next == '=' || next == '%')
      return true;
    if (previous == ')' || (previous == '=' && depthAt() != 0)) return true;
    // A piece of a bracket: the name followed by what may end it, a bracket, a component.
    if ((previous == '(' || (previous == ',' && depthAt() != 0)) &&
        (next == ',' || next == ')' || next == '(' || next == '%' || next == 0) && !InInertBracket(sieve, piece, start))
      return true;
    if (!condition) return false;
    // A logical IF's statement that reads: looked for once.
    if (conditionReads < 0) {
      conditionReads = 0;
      for (const Piece& other : pieces_)
        if (HoldsReadingWord(std::string_view(other.data, other.size))) conditionReads = 1;
    }
    return conditionReads == 1;
  };
  // A DO or ASSIGN statement, maybe after a logical IF's condition, whose name is written
  // against the word before it ("DOX = 1, N", "ASSIGN 10 TOX"): no name begins there.
  const auto hiddenNameCounts = [&](size_t piece, size_t start) {
    bool cut = false;
    const std::string_view hidden =
        NameWrittenAgainstKeyword(std::string_view(pieces_[piece].data + start, pieces_[piece].size - start), cut);
    if (hidden.empty() && !cut) return false;
    const char previous = before(piece, start);
    if (!(previous == 0 || (previous >= '0' && previous <= '9') || previous == ')' || previous == ':')) return false;
    if (cut || hidden.size() > sizeof name) return true;
    for (size_t k = 0; k < hidden.size(); ++k) name[k] = UpperChar(hidden[k]);
    return sieve.Accepts(std::string_view(name, hidden.size()));
  };
  int depth = 0;
#if defined(__SSE2__)
  const uint32_t letters = sieve.Letters();
  const __m128i ampersand = _mm_set1_epi8('&'), open = _mm_set1_epi8('('), close = _mm_set1_epi8(')');
  const char* const textEnd = text_.data() + text_.size();
  char last[16] = {};
#endif
  bool nameBefore = false;
  for (size_t number = 0; number < pieces_.size(); ++number) {
    const char* const data = pieces_[number].data;
    const size_t size = pieces_[number].size;
    if (size == 0) continue;
    if (nameBefore && IsNameByte(data[0])) return true;
    // A continuation line's piece is indented: its blanks hold nothing to look at.
    size_t from = 0;
    while (from + 8 <= size && std::memcmp(data + from, "        ", 8) == 0) from += 8;
#if defined(__SSE2__)
    unsigned nameBit = 0;  // the byte before the block is a name's
    for (size_t at = from; at < size; at += 16) {
      const char* bytes = data + at;
      unsigned valid = 0xFFFF;
      if (at + 16 > size) {
        valid = (1u << (size - at)) - 1;
        // A line of the text can be read on past its end; a cleaned one is copied.
        if (pieces_[number].upper || bytes + 16 > textEnd) {
          std::memcpy(last, bytes, size - at);
          bytes = last;
        }
      }
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
      if ((static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, ampersand))) & valid) != 0) return true;
      const unsigned opens = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, open))) & valid;
      const unsigned closes = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, close))) & valid;
      // A ")" that closes no bracket: the reader keeps the brackets after it apart, the count
      // here would not; the reader decides.
      if (closes != 0) {
        int running = depth;
        for (unsigned marks = opens | closes; marks != 0; marks &= marks - 1)
          if ((running += ((opens >> __builtin_ctz(marks)) & 1) != 0 ? 1 : -1) < 0) return true;
      }
      // The names that begin in the block, then the ones whose first letter the sieve takes.
      unsigned nameMask = 0;
      unsigned starts = NameStartsInBlock<LetterCase::Any>(block, valid, nameBit, nameMask);
      for (; starts != 0; starts &= starts - 1) {
        const unsigned bit = static_cast<unsigned>(__builtin_ctz(starts));
        const unsigned lower = static_cast<unsigned char>(bytes[bit]) | 32;
        if (((letters >> (lower - 'a')) & 1) != 0) {
          // The name's bytes in the block (those past the piece's end left out).
          const unsigned own = static_cast<unsigned>(__builtin_ctz(~(nameMask >> bit)));
          const size_t end = std::min(at + bit + own, size);
          const auto depthAt = [&] {
            const unsigned below = (1u << bit) - 1;
            return depth + Bits16(opens & below) - Bits16(closes & below);
          };
          if (counts(number, at + bit, end, depthAt)) return true;
        }
        if ((lower == 'd' || lower == 'a') && at + bit + 1 < size &&
            (data[at + bit + 1] | 32) == (lower == 'd' ? 'o' : 's') && hiddenNameCounts(number, at + bit))
          return true;
      }
      if ((opens | closes) != 0) depth += Bits16(opens) - Bits16(closes);
    }
#else
    for (size_t i = from; i < size; ++i) {
      const char c = data[i];
      if (c == '&') return true;
      if (c == '(') ++depth;
      if (c == ')' && --depth < 0) return true;  // a ")" that closes no bracket: the reader decides
      if (!IsLetterByte(c) || (i > 0 && IsNameByte(data[i - 1]))) continue;
      if (((sieve.Letters() >> (UpperChar(c) - 'A')) & 1) != 0 && counts(number, i, i + 1, [&] { return depth; }))
        return true;
      if ((UpperChar(c) == 'D' || UpperChar(c) == 'A') && hiddenNameCounts(number, i)) return true;
    }
#endif
    nameBefore = IsNameByte(data[size - 1]);
  }
  return false;
}

std::string_view StatementWalk::NextSieved(const NameSieve& sieve) {
  for (;;) {
    pieces_.clear();
    kept_.clear();
    size_t collected = 0;  // the length of the statement the pieces make
    bool ended = false;
    for (;;) {
      bool cleaned = false;
      std::string_view line = NextLine(cleaned);
      const bool continuation = line.size() >= 6 && line[0] == ' ' && static_cast<unsigned char>(line[5]) > 32;
      if (continuation) {
        line.remove_prefix(6);
      } else if (collected > 0) {
        KeepBack(line, cleaned);
        break;
      } else {
        line = Trimmed(line);
      }
      if (!line.empty()) {
        if (line[0] == '&') line.remove_prefix(1);
        if (cleaned) {
          // Kept for as long as the statement: cleaned_ serves the next line.
          if (kept_.capacity() < kept_.size() + line.size()) {
            // Growing would move the kept pieces: they are pointed at again below.
            std::string grown;
            grown.reserve(2 * (kept_.size() + line.size()) + 64);
            grown.append(kept_);
            for (Piece& piece : pieces_)
              if (piece.upper) piece.data = grown.data() + (piece.data - kept_.data());
            kept_.swap(grown);
          }
          const size_t at = kept_.size();
          kept_.append(line);
          line = std::string_view(kept_.data() + at, line.size());
        }
        pieces_.push_back({line.data(), line.size(), cleaned});
        collected += line.size();
        // The joined statement loses a last "&".
        if (collected > 0) {
          for (size_t k = pieces_.size(); k-- > 0;) {
            if (pieces_[k].size == 0) continue;
            if (pieces_[k].data[pieces_[k].size - 1] == '&') {
              --pieces_[k].size;
              --collected;
            }
            break;
          }
        }
      }
      if (pos_ >= text_.size()) {
        ended = true;
        break;
      }
    }
    if (ended || Passes(sieve)) {
      length_ = 0;
      for (const Piece& piece : pieces_) Append(std::string_view(piece.data, piece.size), piece.upper);
      return std::string_view(buffer_.get(), length_);
    }
  }
}

}  // namespace brimtal
