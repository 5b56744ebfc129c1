#include "converter/fortran/routine_body_scan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "converter/fortran/statement_forms.h"
#include "converter/fortran/statement_reader.h"
#include "support/text_utils.h"

namespace brimtal {

namespace {

// By byte of a line the reader has not upper-cased yet: a name character's upper-case code,
// 0 for every other byte.
constexpr std::array<unsigned char, 256> MakeNameClasses() {
  std::array<unsigned char, 256> classes{};
  for (size_t c = 'A'; c <= 'Z'; ++c) classes[c] = static_cast<unsigned char>(c);
  for (size_t c = 'a'; c <= 'z'; ++c) classes[c] = static_cast<unsigned char>(c - 32);
  for (size_t c = '0'; c <= '9'; ++c) classes[c] = static_cast<unsigned char>(c);
  classes['_'] = '_';
  return classes;
}
constexpr std::array<unsigned char, 256> kNameClasses = MakeNameClasses();

bool IsRawNameChar(char c) { return kNameClasses[static_cast<unsigned char>(c)] != 0; }

// Where a line ends, and where its first "(" and its first quote or "!" stand (npos when
// none), all as offsets from the line's start. Sixteen bytes at a time where the processor
// allows it: a routine's body is most of a source file.
struct LineLandmarks {
  size_t end = std::string_view::npos, bracket = std::string_view::npos, quoteOrBang = std::string_view::npos;
};

LineLandmarks FindLandmarks(const char* line, size_t available) {
  LineLandmarks found;
  size_t at = 0;
#if defined(__SSE2__)
  const __m128i newline = _mm_set1_epi8('\n'), open = _mm_set1_epi8('('), apostrophe = _mm_set1_epi8('\''),
                quote = _mm_set1_epi8('"'), bang = _mm_set1_epi8('!');
  for (; at + 16 <= available; at += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + at));
    unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, newline)));
    unsigned opens = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, open)));
    unsigned quotes = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, apostrophe), _mm_cmpeq_epi8(block, quote)),
                     _mm_cmpeq_epi8(block, bang))));
    if (ends != 0) {
      const unsigned before = (1u << __builtin_ctz(ends)) - 1;
      opens &= before;
      quotes &= before;
    }
    if (opens != 0 && found.bracket == std::string_view::npos) found.bracket = at + static_cast<size_t>(__builtin_ctz(opens));
    if (quotes != 0 && found.quoteOrBang == std::string_view::npos)
      found.quoteOrBang = at + static_cast<size_t>(__builtin_ctz(quotes));
    if (ends != 0) {
      found.end = at + static_cast<size_t>(__builtin_ctz(ends));
      return found;
    }
  }
#endif
  for (; at < available; ++at) {
    const char c = line[at];
    if (c == '\n') {
      found.end = at;
      return found;
    }
    if (c == '(' && found.bracket == std::string_view::npos) found.bracket = at;
    if ((c == '\'' || c == '"' || c == '!') && found.quoteOrBang == std::string_view::npos) found.quoteOrBang = at;
  }
  found.end = available;
  return found;
}

// Looks the names that stand before a bracket up among the ones sought: first by their
// first letter and length together, which rules out nearly every name of a body at once.
class NameMatcher {
 public:
  explicit NameMatcher(RoutineBodyUses& uses) : uses_(uses) {
    for (std::string_view name : uses.names) {
      if (name.empty()) continue;
      if (name.size() < 64)
        lengthsByFirst_[Slot(name[0])] |= uint64_t{1} << name.size();
      else
        longNames_ = true;
      const size_t ending = Ending(name.size() > 1 ? name[name.size() - 2] : ' ', name.back());
      endings_[ending / 64] |= uint64_t{1} << (ending % 64);
    }
  }
  // Whether a name sought may end with these two characters (a name of one character: with
  // no name character before it).
  bool MayEndWith(char before, char last) const {
    const size_t ending = Ending(before, last);
    return ((endings_[ending / 64] >> (ending % 64)) & 1) != 0;
  }
  void Found(std::string_view name) {
    if (!MayMatch(name)) return;
    for (size_t i = 0; i < uses_.names.size(); ++i)
      if (SameTextAscii(uses_.names[i], name)) uses_.found[i] = true;
  }
  bool Matches(std::string_view name) const {
    if (!MayMatch(name)) return false;
    for (const std::string_view sought : uses_.names)
      if (SameTextAscii(sought, name)) return true;
    return false;
  }

 private:
  // Letters of either case share a slot; digits and "_" have theirs (a name never begins
  // with a digit, and "_" is no letter).
  static size_t Slot(char c) { return static_cast<unsigned char>(UpperChar(c)) & 63; }
  // A pair of characters by their upper-case codes, every character that is no name
  // character counting as 0.
  static size_t Class(char c) { return kNameClasses[static_cast<unsigned char>(c)]; }
  static size_t Ending(char before, char last) { return Class(before) * 128 + Class(last); }
  bool MayMatch(std::string_view name) const {
    if (name.empty() || name[0] <= '9') return false;
    return name.size() < 64 ? ((lengthsByFirst_[Slot(name[0])] >> name.size()) & 1) != 0 : longNames_;
  }

  RoutineBodyUses& uses_;
  std::array<uint64_t, 64> lengthsByFirst_{};
  std::array<uint64_t, 128 * 128 / 64> endings_{};
  bool longNames_ = false;  // one of 64 characters or more
};

// Before position end of the piece: end moves back over blanks, start over the name.
void NameBefore(std::string_view piece, size_t& end, size_t& start) {
  while (end > 0 && piece[end - 1] == ' ') --end;
  start = end;
  while (start > 0 && IsRawNameChar(piece[start - 1])) --start;
}

// The name that ends a statement so far, and whether blanks follow it: continuation lines
// join with nothing between them, so a bracket that opens the next line stands after that
// name, and a name that begins the next line goes on from it unless blanks stood between.
struct StatementTail {
  std::string name;
  bool blanks = false;

  void Clear() {
    name.clear();
    blanks = false;
  }
  std::string Joined(std::string_view start) const { return blanks ? std::string(start) : name + std::string(start); }
  void Advance(std::string_view piece) {
    size_t end = piece.size(), start;
    NameBefore(piece, end, start);
    if (end > 0) {
      name = start > 0 ? std::string(piece.substr(start, end - start)) : Joined(piece.substr(0, end));
      blanks = end < piece.size();
    } else if (!piece.empty()) {
      blanks = true;
    }
  }
};

// What of a line joins the statement: from column 7 for a continuation line, the trimmed
// line for the first one; a leading and a trailing "&" are dropped.
std::string_view PieceOf(std::string_view line, bool continuation) {
  size_t first = continuation ? 6 : 0, last = line.size();
  if (!continuation) {
    // Statements are indented: skip the blanks eight at a time first.
    while (first + 8 <= last && std::memcmp(line.data() + first, "        ", 8) == 0) first += 8;
    while (first < last && static_cast<unsigned char>(line[first]) <= 32) ++first;
    while (last > first && static_cast<unsigned char>(line[last - 1]) <= 32) --last;
  }
  if (first < last && line[first] == '&') ++first;
  if (first < last && line[last - 1] == '&') --last;
  return line.substr(first, last - first);
}

bool IsQuoteOrBang(char c) { return c == '\'' || c == '"' || c == '!'; }

// Whether the line that begins at the position continues a statement, as the walk tells it
// from its first six columns.
bool IsContinuationLine(std::string_view text, size_t lineStart) {
  if (lineStart + 6 > text.size() || text[lineStart] != ' ') return false;
  for (size_t i = lineStart; i < lineStart + 6; ++i)
    if (text[i] == '\n') return false;
  return static_cast<unsigned char>(text[lineStart + 5]) > 32;
}

// Where the nearest line before the one at lineStart begins that the walk reads (neither
// empty nor a comment line), not before "from"; npos when there is none.
size_t PreviousReadLine(std::string_view text, size_t from, size_t lineStart) {
  while (lineStart > from) {
    size_t start = lineStart - 1;  // at the LF that ends the line before
    while (start > from && text[start - 1] != '\n') --start;
    if (start < lineStart - 1 && !IsCommentStart(text[start])) return start;
    lineStart = start;
  }
  return std::string_view::npos;
}

// For a "(" on a continuation line whose name part (maybe empty) begins the line's piece:
// whether the name the walk reads there, the end of the line before joined with it, may be
// one sought. Where that end itself goes back further, the answer is yes.
bool ContinuedNameMatches(std::string_view text, size_t from, size_t lineStart, std::string_view namePart,
                          const NameMatcher& matcher) {
  const size_t before = PreviousReadLine(text, from, lineStart);
  if (before == std::string_view::npos) return true;
  std::string_view line = text.substr(before, lineStart - 1 - before);
  line = line.substr(0, line.find('\n'));
  const size_t content = line.size() - (line.back() == '\r' ? 1 : 0);
  if (content > kLastStatementColumn) line = line.substr(0, kLastStatementColumn);
  // Quoted text or a "!" comment: the walk reads the line cleaned, and in the first columns
  // that may move where its piece begins.
  std::string cleaned;
  if (HoldsQuoteOrBang(line)) {
    for (size_t i = 0; i < 6 && i < line.size(); ++i)
      if (IsQuoteOrBang(line[i])) return true;
    cleaned.assign(line);
    UpperCaseInPlace(cleaned);
    RemoveQuotesAndComment(cleaned);
    line = cleaned;
  }
  const bool continued = IsContinuationLine(text, before);
  const std::string_view piece = PieceOf(line, continued);
  size_t end = piece.size(), start;
  NameBefore(piece, end, start);
  // A continued line whose end is blank, or a name from its piece's start: the tail goes back
  // to the lines before it.
  if (continued && (end == 0 || start == 0)) return true;
  // The line before begins its statement: its end is the tail as the walk keeps it.
  StatementTail tail;
  tail.Advance(piece);
  return matcher.Matches(namePart.empty() ? tail.name : tail.Joined(namePart));
}

// The offset of a position from the start of its line, when it is below the limit; the
// limit otherwise (the look back goes no further, so that a long line costs no more).
size_t ColumnBelow(std::string_view text, size_t at, size_t limit) {
  for (size_t column = 0; column < limit; ++column)
    if (column == at || text[at - column - 1] == '\n') return column;
  return limit;
}

// Whether a line begins within the seven characters before the position: eight bytes at a
// time, each byte tested exactly (the additions carry no bit into the next byte).
bool LineBeginsWithinSeven(std::string_view text, size_t at) {
  if (at < 8) return ColumnBelow(text, at, 7) < 7;
  uint64_t word;
  std::memcpy(&word, text.data() + at - 8, 8);
  if constexpr (std::endian::native != std::endian::little) return ColumnBelow(text, at, 7) < 7;
  const uint64_t x = word ^ 0x0A0A0A0A0A0A0A0AULL;  // a LF becomes a zero byte
  const uint64_t nonZero = ((x & 0x7F7F7F7F7F7F7F7FULL) + 0x7F7F7F7F7F7F7F7FULL) | x;
  return (~nonZero & 0x8080808080808000ULL) != 0;  // the seven bytes nearest the position
}

// The quick look: false only where the walk below certainly finds none of the names before a
// "(". Each "(" is read in the raw text, where the name before it is the one the walk reads
// unless quoted text, a "!" or "&" stands next to it, or the name or the blanks before it
// reach into a continuation line's first columns (the walk joins it with the line before:
// that join is made here too); and a quote or "!" in a line's first six columns makes the
// walk clean the line before it reads those columns. Those spots, and every name sought that
// stands before a "(" of a line that is read (not a comment line, before column 73), send
// the caller to the walk. Lines are found only around such spots.
bool MayFindNames(std::string_view text, size_t from, const NameMatcher& matcher) {
  // Most brackets follow a name that the last two characters before them rule out at once.
  // The walk reads those two characters as they stand unless quoted text, a "!" or "&" came
  // right before them or they reach into a line's first columns.
  const auto ruledOut = [&](size_t at) -> bool {
    if (at < 2) return false;
    const char last = text[at - 1], before = text[at - 2];
    return IsRawNameChar(last) && !matcher.MayEndWith(before, last) && !IsQuoteOrBang(before) && before != '&' &&
           !LineBeginsWithinSeven(text, at - 1);
  };
  const auto spot = [&](size_t at) -> bool {
    if (text[at] != '(') {
      // A quote or "!" in the first columns of a line that is read.
      const size_t column = ColumnBelow(text, at, 6);
      return column < 6 && !IsCommentStart(text[at - column]);
    }
    size_t end = at;
    while (end > 0 && text[end - 1] == ' ') --end;
    size_t start = end;
    while (start > 0 && IsRawNameChar(text[start - 1])) --start;
    const bool sought = matcher.Matches(text.substr(start, end - start));
    const bool oddNeighbour = start > 0 && (IsQuoteOrBang(text[start - 1]) || text[start - 1] == '&');
    if (!sought && !oddNeighbour && !LineBeginsWithinSeven(text, start)) return false;
    // Past column 72 the walk reads nothing, and nothing of a comment line.
    const size_t column = ColumnBelow(text, at, kLastStatementColumn);
    if (column >= kLastStatementColumn) return false;
    const size_t lineStart = at - column;
    if (IsCommentStart(text[lineStart])) return false;
    if (sought || oddNeighbour) return true;
    if (!IsContinuationLine(text, lineStart)) return false;
    // A continuation line: the name joins the end of the line before.
    const size_t pieceStart = lineStart + 6;
    if (at < pieceStart) return false;  // in the first columns: not read
    const size_t nameStart = std::max(start, pieceStart);
    return ContinuedNameMatches(text, from, lineStart, text.substr(nameStart, end - nameStart), matcher);
  };

  size_t at = from;
#if defined(__SSE2__)
  // Sixty-four bytes at a time: every "(", and the quotes and "!" that stand in the first six
  // columns of a line (the only ones that matter), found from the line ends before them.
  const auto newlines = [](__m128i block) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8('\n'))));
  };
  for (; at + 64 <= text.size(); at += 64) {
    __m128i blocks[4];
    uint64_t opens = 0, quotes = 0;
    for (unsigned part = 0; part < 4; ++part) {
      blocks[part] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at + 16 * part));
      const auto bits = [&](__m128i marks) {
        return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(marks))) << (16 * part);
      };
      opens |= bits(_mm_cmpeq_epi8(blocks[part], _mm_set1_epi8('(')));
      quotes |= bits(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(blocks[part], _mm_set1_epi8('\'')),
                                               _mm_cmpeq_epi8(blocks[part], _mm_set1_epi8('"'))),
                                  _mm_cmpeq_epi8(blocks[part], _mm_set1_epi8('!'))));
    }
    // Line ends only where a quote or "!" stands: the six bytes before the chunk count too
    // ("from" itself begins a line).
    if (quotes != 0) {
      uint64_t ends = 0;
      for (unsigned part = 0; part < 4; ++part) ends |= uint64_t{newlines(blocks[part])} << (16 * part);
      const uint64_t endsBefore =
          at == from ? uint64_t{1} << 63
                     : uint64_t{newlines(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at - 16)))} << 48;
      uint64_t firstColumns = 0;
      for (unsigned k = 1; k <= 6; ++k) firstColumns |= (ends << k) | (endsBefore >> (64 - k));
      quotes &= firstColumns;
    }
    for (uint64_t found = opens; found != 0; found &= found - 1) {
      const size_t open = at + static_cast<size_t>(__builtin_ctzll(found));
      if (!ruledOut(open) && spot(open)) return true;
    }
    for (uint64_t found = quotes; found != 0; found &= found - 1)
      if (spot(at + static_cast<size_t>(__builtin_ctzll(found)))) return true;
  }
#endif
  for (; at < text.size(); ++at)
    if (((text[at] == '(' && !ruledOut(at)) || IsQuoteOrBang(text[at])) && spot(at)) return true;
  return false;
}

}  // namespace

void ScanRoutineBody(std::string_view text, size_t from, RoutineBodyUses& uses) {
  uses.found.assign(uses.names.size(), false);
  NameMatcher matcher(uses);
  if (uses.names.empty() && !uses.onCall) return;
  if (!uses.onCall && !uses.walkEveryStatement && !MayFindNames(text, from, matcher)) return;
  // Lines as the reader cleans them (upper case, quotes removed, "!" comment cut): the line
  // being read and the line before each keep a buffer of their own until the next line, and
  // the line before, when it is cleaned only once the next one shows it is continued, a third.
  std::string cleanedLines[2], cleanedBefore;
  int lineBuffer = 0;
  const auto clean = [](std::string& buffer, std::string_view line) -> std::string_view {
    buffer.assign(line);
    UpperCaseInPlace(buffer);
    RemoveQuotesAndComment(buffer);
    return buffer;
  };

  std::string statement;  // kept whole only where it may be a CALL or the END
  bool inStatement = false, begun = false, keepStatement = false;
  StatementTail tail;
  std::string_view previousLine;  // the line before in this statement; cleaned, or not
  bool previousCleaned = false, previousContinuation = false;

  const auto finishStatement = [&]() -> bool {
    if (!keepStatement) return true;
    keepStatement = false;
    if (IsEndStatement(statement)) return false;
    if (uses.onCall)
      if (const std::string called = CalledRoutine(statement); !called.empty()) uses.onCall(called);
    return true;
  };

  size_t pos = from;
  while (pos < text.size()) {
    const LineLandmarks landmarks = FindLandmarks(text.data() + pos, text.size() - pos);
    std::string_view line = text.substr(pos, landmarks.end);
    pos += landmarks.end + 1;
    if (line.empty() || IsCommentStart(line[0])) continue;
    const size_t content = line.size() - (line.back() == '\r' ? 1 : 0);
    if (content > kLastStatementColumn) line = line.substr(0, kLastStatementColumn);
    const bool quoteOrBang = landmarks.quoteOrBang < line.size();
    const char* bracket = landmarks.bracket < line.size() ? line.data() + landmarks.bracket : nullptr;

    // Quotes or "!" in the first columns move them as the reader sees them.
    bool cleaned = false;
    if (quoteOrBang && landmarks.quoteOrBang < 6) {
      line = clean(cleanedLines[lineBuffer], line);
      cleaned = true;
      bracket = static_cast<const char*>(std::memchr(line.data(), '(', line.size()));
    }
    const bool continuation = line.size() >= 6 && line[0] == ' ' && static_cast<unsigned char>(line[5]) > 32;
    if (continuation && inStatement) {
      // Only now is the end of the line before needed.
      std::string_view before = previousLine;
      if (!previousCleaned && HoldsQuoteOrBang(before)) before = clean(cleanedBefore, before);
      tail.Advance(PieceOf(before, previousContinuation));
    } else {
      if (inStatement && !finishStatement()) return;
      inStatement = true;
      begun = false;
      tail.Clear();
      statement.clear();
    }

    std::string_view piece = PieceOf(line, continuation);
    // Only a statement that begins like "CALL", "IF (...) CALL" or "END" is kept whole.
    if (!begun) {
      const std::string_view start = WithoutLabel(piece);
      const char first = start.empty() ? ' ' : UpperChar(start[0]);
      keepStatement = first == 'E' || (uses.onCall && (first == 'C' || first == 'I'));
    }
    if (!cleaned && quoteOrBang && (bracket != nullptr || keepStatement)) {
      line = clean(cleanedLines[lineBuffer], line);
      cleaned = true;
      bracket = static_cast<const char*>(std::memchr(line.data(), '(', line.size()));
      piece = PieceOf(line, continuation);
    }
    previousLine = line;
    previousCleaned = cleaned;
    previousContinuation = continuation;
    if (cleaned) lineBuffer ^= 1;
    if (piece.empty()) continue;
    begun = true;
    if (keepStatement) {
      const size_t at = statement.size();
      statement.append(piece);
      for (size_t i = at; i < statement.size(); ++i) statement[i] = UpperChar(statement[i]);
    }
    if (bracket == nullptr) continue;
    const char* const data = piece.data();
    const char* const stop = data + piece.size();
    for (const char* open = bracket < data ? static_cast<const char*>(std::memchr(data, '(', piece.size())) : bracket;
         open != nullptr && open < stop;
         open = static_cast<const char*>(std::memchr(open + 1, '(', static_cast<size_t>(stop - open - 1)))) {
      size_t end = static_cast<size_t>(open - data), start;
      NameBefore(piece, end, start);
      if (start > 0)
        matcher.Found(piece.substr(start, end - start));
      else if (end == 0)
        matcher.Found(tail.name);
      else
        matcher.Found(tail.Joined(piece.substr(0, end)));
    }
  }
  if (inStatement) finishStatement();
}

}  // namespace brimtal
