/*
 * Tells kinds of Fortran statements apart and takes names, lists and bracketed parts out of them,
 * from the text alone and with no state kept between calls. Keywords are compared with upper-case
 * words, so statements are expected in upper case. Most scans share one idea: a count of open
 * brackets, so that a "," or "=" inside brackets is not taken for one of the statement's own.
 * Functions that give views point into the caller's text, which must outlive them; those that
 * first remove blanks give strings of their own.
 */
#include "converter/fortran/statement_forms.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "converter/fortran/decl_item_scanner.h"
#include "support/text_utils.h"

namespace brimtal {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TakeName(std::string_view text) {
  size_t length = 0;
  while (length < text.size() && IsNameChar(text[length])) ++length;
  return text.substr(0, length);
}

std::string_view SkipBlanks(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  return text.substr(at);
}

constexpr std::string_view kDeclarationPartWords[] = {"EXTERNAL", "INTRINSIC", "PARAMETER",   "DIMENSION",
                                                    "SAVE",     "DATA",      "COMMON",      "EQUIVALENCE",
                                                    "IMPLICIT", "INCLUDE"};

}  // namespace

// The text must begin with the "(" to be matched. For "(A(1),B)*C" the depth goes 1, 2, 1, 0 and
// the result is 8, the position of the "*"; npos when the bracket never closes.
size_t PastBracket(std::string_view text) {
  int depth = 0;
  // Whether the byte at the position closes the bracket at the front.
  const auto closesAt = [&](size_t i) {
    if (text[i] == '(') ++depth;
    return text[i] == ')' && --depth == 0;
  };
  size_t i = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time: only the brackets among them are looked at.
  const __m128i open = _mm_set1_epi8('('), close = _mm_set1_epi8(')');
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    unsigned marks = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, open), _mm_cmpeq_epi8(block, close))));
    // Clearing the lowest set bit each time visits the marked bytes from left to right, the order
    // the depth count depends on.
    for (; marks != 0; marks &= marks - 1) {
      const size_t at = i + static_cast<size_t>(__builtin_ctz(marks));
      if (closesAt(at)) return at + 1;
    }
  }
#endif
  // Takes up the bytes after the last full block, with the depth reached there; without SSE2 it
  // reads the whole text.
  for (; i < text.size(); ++i)
    if (closesAt(i)) return i + 1;
  return std::string_view::npos;
}

// Only the first "=" outside brackets counts: "X(I) = Y" gives 5, while "A == B" gives npos at
// once, without looking for a later "=".
size_t AssignmentEquals(std::string_view text) {
  int depth = 0;
  // Whether the byte at the position ends the search: the first "=" outside brackets.
  const auto stops = [&](size_t i) {
    const char c = text[i];
    if (c == '(') ++depth;
    if (c == ')') --depth;
    return c == '=' && depth == 0;
  };
  const auto equalsAt = [text](size_t i) {
    const char before = i > 0 ? text[i - 1] : ' ';
    const char after = i + 1 < text.size() ? text[i + 1] : ' ';
    // Refuses "==", "/=", "<=", ">=" and also the "=>" of a pointer assignment, which
    // IsAssignmentStatement does accept.
    if (before == '=' || before == '/' || before == '<' || before == '>' || after == '=' || after == '>') return std::string_view::npos;
    return i;
  };
  size_t i = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time: only the brackets and the "=" among them are looked at.
  const __m128i open = _mm_set1_epi8('('), close = _mm_set1_epi8(')'), equals = _mm_set1_epi8('=');
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    unsigned marks = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(block, open), _mm_cmpeq_epi8(block, close)), _mm_cmpeq_epi8(block, equals))));
    for (; marks != 0; marks &= marks - 1) {
      const size_t at = i + static_cast<size_t>(__builtin_ctz(marks));
      if (stops(at)) return equalsAt(at);
    }
  }
#endif
  for (; i < text.size(); ++i)
    if (stops(i)) return equalsAt(i);
  return std::string_view::npos;
}

// The whole text must be one reference, a name followed by any brackets and "%" components:
// "A(I)%B(2)" gives "A", but "A(I) + 1" gives an empty view, as does a bracket left open.
std::string_view ReferencedName(std::string_view reference) {
  reference = TrimView(reference);
  const std::string_view name = LeadingName(reference);
  if (name.empty()) return name;
  std::string_view rest = SkipBlanks(reference.substr(name.size()));
  while (!rest.empty()) {
    if (rest[0] == '(') {
      const size_t past = PastBracket(rest);
      if (past == std::string_view::npos) return std::string_view();
      rest = SkipBlanks(rest.substr(past));
    } else if (rest[0] == '%') {
      const std::string_view component = LeadingName(SkipBlanks(rest.substr(1)));
      if (component.empty()) return std::string_view();
      // The blanks after "%" are skipped again here, because the component's size counts from its
      // first letter.
      rest = SkipBlanks(SkipBlanks(rest.substr(1)).substr(component.size()));
    } else {
      return std::string_view();
    }
  }
  return name;
}

// Pieces keep their blanks, and empty ones are kept too: "A,B(1,2)," gives "A", "B(1,2)" and an
// empty piece, and an empty text gives one empty piece.
std::vector<std::string_view> TopLevelPieces(std::string_view text) {
  std::vector<std::string_view> pieces;
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')') --depth;
    if (text[i] == ',' && depth == 0) {
      pieces.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

// Digits are a label only when white space follows: "10 CONTINUE" gives "CONTINUE", while "10"
// alone stays as it is.
std::string_view WithoutLabel(std::string_view statement) {
  statement = TrimLeftView(statement);
  size_t digits = 0;
  while (digits < statement.size() && IsDigit(statement[digits])) ++digits;
  if (digits == 0 || digits == statement.size() || !IsWhite(statement[digits])) return statement;
  return TrimLeftView(statement.substr(digits));
}

std::vector<std::string> ExternalNames(std::string_view statement) {
  std::vector<std::string> names;
  statement = TrimLeftView(statement);
  if (statement.substr(0, 8) != "EXTERNAL") return names;
  const std::string list = RemoveSpaces(statement.substr(8));
  std::string_view rest = list;
  if (rest.substr(0, 2) == "::") rest.remove_prefix(2);
  while (!rest.empty()) {
    std::string_view name = SplitAt(rest, ",");
    // Copied, since the views point into the local list, which ends with this function.
    if (!name.empty()) names.emplace_back(name);
  }
  return names;
}

// Sees through one logical IF: "IF (N.LT.0) CALL FOO(N)" gives "FOO". Anything that is no CALL,
// such as "IF (N.LT.0) THEN", gives an empty string.
std::string CalledRoutine(std::string_view statement) {
  std::string_view rest = WithoutLabel(statement);
  // A cheap way out by first letter, before any bracket is matched.
  if (rest.empty() || (rest[0] != 'C' && rest[0] != 'I')) return std::string();
  if (rest.substr(0, 2) == "IF") {
    std::string_view condition = TrimLeftView(rest.substr(2));
    if (condition.empty() || condition[0] != '(') return std::string();
    const size_t after = PastBracket(condition);
    if (after == std::string_view::npos) return std::string();
    rest = TrimLeftView(condition.substr(after));
  }
  // The blank belongs to the test, so that a variable such as CALLS is not read as a call.
  if (rest.substr(0, 5) != "CALL ") return std::string();
  return std::string(TakeName(TrimLeftView(rest.substr(5))));
}

// True for a bare "END" and for the ends of a subroutine or function, with or without a name after
// them; "END IF" and "END DO" are refused.
bool IsEndStatement(std::string_view statement) {
  const std::string_view text = WithoutLabel(statement);
  if (text.substr(0, 3) != "END") return false;
  // The words may be written with blanks inside them, as fixed form allows.
  std::string_view rest = text.substr(3);
  const auto nextWord = [&rest](std::string_view word) {
    size_t at = 0;
    for (char c : word) {
      while (at < rest.size() && rest[at] == ' ') ++at;
      if (at >= rest.size() || rest[at] != c) return false;
      ++at;
    }
    // The text moves on only after a full match, so a failed "SUBROUTINE" leaves it whole for the
    // try at "FUNCTION".
    rest.remove_prefix(at);
    return true;
  };
  if (TrimView(rest).empty()) return true;
  return nextWord("SUBROUTINE") || nextWord("FUNCTION");
}

// Unlike AssignmentEquals, this skips quoted text and goes on past comparisons to a later "=".
// "PARAMETER (N = 3)" is no assignment, as its "=" stands in brackets.
bool IsAssignmentStatement(std::string_view statement) {
  if (statement.find('=') == std::string_view::npos) return false;
  int depth = 0;
  char quote = 0;
  // What the byte at the position tells: 1 an assignment, -1 none ("::"), 0 not yet known. Only
  // quotes, brackets, colons and "=" can tell anything.
  const auto tells = [&](size_t i) {
    const char c = statement[i];
    if (quote != 0) {
      // A doubled quote inside a literal closes it and opens it again at the next byte, so the
      // state stays right.
      if (c == quote) quote = 0;
      return 0;
    }
    if (c == '\'' || c == '"') quote = c;
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (depth != 0) return 0;
    // Ends the search before an initial value: in "REAL :: X = 1" the "=" is never reached.
    if (c == ':' && i + 1 < statement.size() && statement[i + 1] == ':') return -1;
    if (c != '=') return 0;
    // "==", "/=", "<=" and ">=" compare.
    const char before = i > 0 ? statement[i - 1] : ' ', after = i + 1 < statement.size() ? statement[i + 1] : ' ';
    if (after == '=' || before == '=' || before == '/' || before == '<' || before == '>') return 0;
    return 1;
  };
  size_t i = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time: only the bytes that can tell anything are looked at.
  for (; i + 16 <= statement.size(); i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(statement.data() + i));
    const auto bytesOf = [&block](char c) { return _mm_cmpeq_epi8(block, _mm_set1_epi8(c)); };
    // Every character that tells() acts on must be in this mask, or full blocks would pass over
    // it. Neighbouring bytes are read from the statement itself, so a "==" split between two
    // blocks is still seen whole.
    unsigned marks = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_or_si128(_mm_or_si128(bytesOf('\''), bytesOf('"')), _mm_or_si128(bytesOf('('), bytesOf(')'))),
                     _mm_or_si128(bytesOf(':'), bytesOf('=')))));
    for (; marks != 0; marks &= marks - 1)
      if (const int told = tells(i + static_cast<size_t>(__builtin_ctz(marks))); told != 0) return told > 0;
  }
#endif
  for (; i < statement.size(); ++i)
    if (const int told = tells(i); told != 0) return told > 0;
  return false;
}

// Fortran reserves no words, so a leading keyword is not enough: "DATA(I) = 0" begins like a
// declaration but assigns to an array, and the last test refuses it.
bool MayStandAmongDeclarations(std::string_view statement) {
  const std::string_view text = TrimLeftView(statement);
  const auto begins = [text]() {
    for (std::string_view keyword : DeclKeywords)
      if (BeginsWith(text, keyword)) return true;
    if (BeginsWith(text, "DOUBLE")) {
      // Accepts any blanks between the two words, or none, as in "DOUBLEPRECISION".
      const std::string_view second = TrimLeftView(text.substr(6));
      if (second.substr(0, 9) == "PRECISION" || second.substr(0, 7) == "COMPLEX") return true;
    }
    for (std::string_view word : kDeclarationPartWords)
      if (BeginsWith(text, word)) return true;
    return false;
  };
  return begins() && !IsAssignmentStatement(text);
}

// "DIMENSION A(10), B(2,3)" gives "A" with "(10)" and "B" with "(2,3)"; the brackets are kept and
// blanks removed. An item without a bracket is left out, and any other statement gives an empty
// list.
std::vector<DimensionedName> DimensionItems(std::string_view statement) {
  std::vector<DimensionedName> items;
  statement = TrimLeftView(statement);
  if (statement.substr(0, 9) != "DIMENSION") return items;
  const std::string list = RemoveSpaces(statement.substr(9));
  std::string_view rest = list;
  if (rest.substr(0, 2) == "::") rest.remove_prefix(2);
  std::string name, bracket;
  while (!rest.empty()) {
    ScanDeclItem(rest, name, bracket, ScanMode::Name);
    if (!rest.empty()) rest.remove_prefix(1);  // the "," between items
    if (!name.empty() && !bracket.empty() && bracket[0] == '(') items.push_back({name, bracket});
  }
  return items;
}

}  // namespace brimtal
