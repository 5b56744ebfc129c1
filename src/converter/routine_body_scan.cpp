#include "converter/routine_body_scan.h"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "converter/statement_forms.h"
#include "converter/statement_reader.h"
#include "support/text_utils.h"

namespace brimtal {

namespace {

// A name character of a line the reader has not upper-cased yet.
constexpr std::array<bool, 256> MakeNameChars() {
  std::array<bool, 256> name{};
  for (int c = 'A'; c <= 'Z'; ++c) name[static_cast<size_t>(c)] = true;
  for (int c = 'a'; c <= 'z'; ++c) name[static_cast<size_t>(c)] = true;
  for (int c = '0'; c <= '9'; ++c) name[static_cast<size_t>(c)] = true;
  name['_'] = true;
  return name;
}
constexpr std::array<bool, 256> kNameChars = MakeNameChars();

bool IsRawNameChar(char c) { return kNameChars[static_cast<unsigned char>(c)]; }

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

bool HoldsQuoteOrBang(std::string_view text) {
  return std::memchr(text.data(), '\'', text.size()) || std::memchr(text.data(), '"', text.size()) ||
         std::memchr(text.data(), '!', text.size());
}

// Looks the names that stand before a bracket up among the ones sought.
class NameMatcher {
 public:
  explicit NameMatcher(RoutineBodyUses& uses) : uses_(uses) {
    for (std::string_view name : uses.names)
      if (name.size() < lengths_.size()) lengths_[name.size()] = true;
  }
  void Found(std::string_view name) {
    if (name.empty() || name[0] <= '9' || name.size() >= lengths_.size() || !lengths_[name.size()]) return;
    const char first = UpperChar(name[0]);
    for (size_t i = 0; i < uses_.names.size(); ++i) {
      const std::string_view sought = uses_.names[i];
      if (sought.size() == name.size() && sought[0] == first && SameTextAscii(sought, name)) uses_.found[i] = true;
    }
  }

 private:
  RoutineBodyUses& uses_;
  std::array<bool, 80> lengths_{};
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

}  // namespace

void ScanRoutineBody(std::string_view text, size_t from, RoutineBodyUses& uses) {
  uses.found.assign(uses.names.size(), false);
  NameMatcher matcher(uses);
  // Lines as the reader cleans them (upper case, quotes removed, "!" comment cut). Two, so
  // that the line before stays readable while the next one is cleaned.
  std::string cleanedLines[2];
  int nextBuffer = 0;
  const auto clean = [&](std::string_view line) -> std::string_view {
    std::string& buffer = cleanedLines[nextBuffer];
    nextBuffer ^= 1;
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
      line = clean(line);
      cleaned = true;
      bracket = static_cast<const char*>(std::memchr(line.data(), '(', line.size()));
    }
    const bool continuation = line.size() >= 6 && line[0] == ' ' && static_cast<unsigned char>(line[5]) > 32;
    if (continuation && inStatement) {
      // Only now is the end of the line before needed.
      std::string_view before = previousLine;
      if (!previousCleaned && HoldsQuoteOrBang(before)) before = clean(before);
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
      line = clean(line);
      cleaned = true;
      bracket = static_cast<const char*>(std::memchr(line.data(), '(', line.size()));
      piece = PieceOf(line, continuation);
    }
    previousLine = line;
    previousCleaned = cleaned;
    previousContinuation = continuation;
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
