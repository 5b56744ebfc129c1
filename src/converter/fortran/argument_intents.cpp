#include "converter/fortran/argument_intents.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "converter/fortran/arg_table.h"
#include "converter/fortran/decl_item_scanner.h"
#include "converter/fortran/statement_forms.h"
#include "converter/fortran/statement_reader.h"
#include "support/text_utils.h"

namespace brimtal {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view SkipBlanks(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  return text.substr(at);
}

bool HasTopLevelComma(std::string_view text) {
  int depth = 0;
  for (char c : text) {
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == ',' && depth == 0) return true;
  }
  return false;
}

using Visitor = NameVisitor;

// Implied DO loops nest no deeper than this in any real source; deeper brackets are not
// looked into, so that no text can exhaust the stack.
constexpr int kDeepestInputItem = 64;

// The items of a READ list: variables, and implied DO loops "(A(I), I = 1, N)" whose
// variable is set as well.
void VisitInputItems(std::string_view list, Visitor visit, int depth = 0) {
  if (depth > kDeepestInputItem) return;
  for (std::string_view item : TopLevelPieces(list)) {
    item = TrimView(item);
    if (item.empty()) continue;
    if (item[0] != '(') {
      const std::string_view name = ReferencedName(item);
      if (!name.empty()) visit(name);
      continue;
    }
    const size_t past = PastBracket(item);
    if (past == std::string_view::npos) continue;
    const std::string_view inner = item.substr(1, past - 2);
    const std::vector<std::string_view> pieces = TopLevelPieces(inner);
    size_t control = 0;
    while (control < pieces.size() && AssignmentEquals(pieces[control]) == std::string_view::npos) ++control;
    if (control == pieces.size()) {
      VisitInputItems(inner, visit, depth + 1);  // a bracketed item, not a loop
      continue;
    }
    const std::string_view variable = LeadingName(TrimView(pieces[control]));
    if (!variable.empty()) visit(variable);
    for (size_t i = 0; i < control; ++i) VisitInputItems(pieces[i], visit, depth + 1);
  }
}

constexpr std::string_view kInputOutputWords[] = {"READ",    "WRITE",   "OPEN", "CLOSE", "INQUIRE",
                                                  "REWIND",  "BACKSPACE", "ENDFILE", "FLUSH", "WAIT"};

// The variables that the specifiers of an input/output statement's bracket set.
void VisitSpecifierTargets(std::string_view word, std::string_view controls, Visitor visit) {
  for (std::string_view piece : TopLevelPieces(controls)) {
    piece = TrimView(piece);
    const size_t equals = AssignmentEquals(piece);
    if (equals == std::string_view::npos) continue;
    const std::string_view key = TrimView(piece.substr(0, equals));
    const bool sets = word == "INQUIRE" ? (key != "UNIT" && key != "FILE" && key != "ID" && key != "ERR")
                                        : (key == "IOSTAT" || key == "IOMSG" || key == "SIZE" || key == "NEWUNIT");
    if (!sets) continue;
    const std::string_view name = ReferencedName(piece.substr(equals + 1));
    if (!name.empty()) visit(name);
  }
}

}  // namespace

ArgIntent IntentOfSpec(std::string_view spec) {
  const std::string compact = UpperCase(RemoveSpaces(spec));
  if (compact == "IN") return ArgIntent::In;
  if (compact == "OUT") return ArgIntent::Out;
  if (compact == "INOUT") return ArgIntent::InOut;
  return ArgIntent::Unknown;
}

bool BeginsDeclaration(std::string_view text) {
  for (std::string_view word : {"INTEGER", "REAL", "DOUBLE", "COMPLEX", "LOGICAL", "CHARACTER", "TYPE", "CLASS", "INTENT"})
    if (BeginsWith(text, word)) return true;
  return false;
}

IntentDeclaration ReadIntentDeclaration(std::string_view statement) {
  IntentDeclaration declaration;
  statement = TrimView(WithoutLabel(statement));
  if (!BeginsDeclaration(statement)) return declaration;
  for (size_t at = statement.find("INTENT"); at != std::string_view::npos; at = statement.find("INTENT", at + 6)) {
    // An attribute after a ",", or the statement's own first word.
    size_t before = at;
    while (before > 0 && (statement[before - 1] == ' ' || statement[before - 1] == '\t')) --before;
    const bool attribute = before > 0 && statement[before - 1] == ',';
    if (!attribute && at != 0) continue;
    const std::string_view bracket = SkipBlanks(statement.substr(at + 6));
    if (bracket.empty() || bracket[0] != '(') continue;
    const size_t past = PastBracket(bracket);
    if (past == std::string_view::npos) return declaration;
    // The names follow "::", which the attribute form needs and the statement may leave out.
    std::string_view names;
    const size_t colons = statement.find("::");
    if (colons != std::string_view::npos)
      names = statement.substr(colons + 2);
    else if (!attribute)
      names = bracket.substr(past);
    else
      return declaration;
    declaration.intent = IntentOfSpec(bracket.substr(1, past - 2));
    for (std::string_view piece : TopLevelPieces(names)) {
      const std::string_view name = LeadingName(TrimView(piece));
      if (!name.empty()) declaration.names.push_back(name);
    }
    return declaration;
  }
  return declaration;
}

void ForEachAssignedName(std::string_view statement, NameVisitor visit) {
  std::string_view text = TrimView(WithoutLabel(TrimView(statement)));
  // A logical IF, a WHERE or a FORALL statement: what follows the bracket is a statement.
  for (;;) {
    const std::string_view word = text.empty()      ? std::string_view()
                                  : text[0] == 'I' ? std::string_view("IF")
                                  : text[0] == 'W' ? std::string_view("WHERE")
                                  : text[0] == 'F' ? std::string_view("FORALL")
                                                   : std::string_view();
    if (word.empty() || !BeginsWithWord(text, word)) break;
    const std::string_view bracket = SkipBlanks(text.substr(word.size()));
    if (bracket.empty() || bracket[0] != '(') break;
    const size_t past = PastBracket(bracket);
    if (past == std::string_view::npos) return;
    const std::string_view rest = TrimView(bracket.substr(past));
    // An arithmetic IF, a block IF or a WHERE construct sets nothing here.
    if (rest.empty() || IsDigit(rest[0]) || rest == "THEN") return;
    text = rest;
  }

  const size_t equals = text.find('=') == std::string_view::npos ? std::string_view::npos : AssignmentEquals(text);
  if (equals != std::string_view::npos) {
    // "DO 10 I = 1, N", "DO 10, I = 1, N", "DO I = 1, N"; "DOX = 1" is an assignment.
    if (BeginsWith(text, "DO")) {
      std::string_view rest = SkipBlanks(text.substr(2));
      while (!rest.empty() && IsDigit(rest[0])) rest.remove_prefix(1);
      rest = SkipBlanks(rest);
      if (!rest.empty() && rest[0] == ',') rest = SkipBlanks(rest.substr(1));
      const std::string_view variable = LeadingName(rest);
      const std::string_view after = SkipBlanks(rest.substr(variable.size()));
      if (!variable.empty() && !after.empty() && after[0] == '=' && HasTopLevelComma(after.substr(1))) {
        visit(variable);
        return;
      }
    }
    const std::string_view name = ReferencedName(text.substr(0, equals));
    if (!name.empty()) visit(name);
    return;
  }

  // The first letters of those words: most statements here begin with none of them.
  const bool inputOutput = !text.empty() && std::string_view("RWOCIBEF").find(text[0]) != std::string_view::npos;
  for (std::string_view word : kInputOutputWords) {
    if (!inputOutput) break;
    if (!BeginsWithWord(text, word)) continue;
    std::string_view rest = SkipBlanks(text.substr(word.size()));
    if (!rest.empty() && rest[0] == '(') {
      const size_t past = PastBracket(rest);
      if (past == std::string_view::npos) return;
      VisitSpecifierTargets(word, rest.substr(1, past - 2), visit);
      rest = rest.substr(past);
    } else if (word == "READ") {
      // "READ 10, A, B" or "READ *, A": the list follows the format.
      const size_t comma = rest.find(',');
      if (comma == std::string_view::npos) return;
      rest = rest.substr(comma + 1);
    }
    if (word == "READ") VisitInputItems(rest, visit);
    return;
  }

  // "ASSIGN 10 TO N"
  if (BeginsWithWord(text, "ASSIGN")) {
    std::string_view rest = SkipBlanks(text.substr(6));
    while (!rest.empty() && IsDigit(rest[0])) rest.remove_prefix(1);
    rest = SkipBlanks(rest);
    if (BeginsWith(rest, "TO")) {
      const std::string_view name = LeadingName(SkipBlanks(rest.substr(2)));
      if (!name.empty()) visit(name);
    }
  }
}

namespace {

// Whether the text holds the word (lower-case letters) at the position, in either case: a byte
// ORed with 32 is the lower-case letter only when it is that letter in either case. Four bytes
// at a time, the last four overlapping the first where the word is shorter than eight.
bool LettersAt(std::string_view text, size_t at, std::string_view word) {
  if (at > text.size() || text.size() - at < word.size()) return false;
  const auto four = [](const char* bytes) {
    uint32_t value;
    std::memcpy(&value, bytes, 4);
    return value;
  };
  const char* const bytes = text.data() + at;
  if (word.size() < 4) {
    for (size_t i = 0; i < word.size(); ++i)
      if ((bytes[i] | 32) != word[i]) return false;
    return true;
  }
  const size_t last = word.size() - 4;
  return (four(bytes) | 0x20202020u) == four(word.data()) &&
         (four(bytes + last) | 0x20202020u) == four(word.data() + last);
}

}  // namespace

ReadingWord ReadingWordOf(std::string_view word) {
  switch (word.empty() ? ' ' : word[0] | 32) {
    case 'r': return LettersAt(word, 0, "read") ? ReadingWord::Reads : ReadingWord::None;
    case 'a': return LettersAt(word, 0, "assign") ? ReadingWord::Reads : ReadingWord::None;
    case 'i':
      if (LettersAt(word, 0, "inquire")) return ReadingWord::Reads;
      return LettersAt(word, 0, "if") ? ReadingWord::Condition : ReadingWord::None;
    case 'w': return LettersAt(word, 0, "where") ? ReadingWord::Condition : ReadingWord::None;
    case 'f': return LettersAt(word, 0, "forall") ? ReadingWord::Condition : ReadingWord::None;
    default: return ReadingWord::None;
  }
}

bool HoldsReadingWord(std::string_view text) {
  // The bytes that may begin READ, INQUIRE or ASSIGN: sixteen at a time where the processor
  // allows it.
  const auto readsAt = [text](size_t at) {
    switch (text[at] | 32) {
      case 'r': return LettersAt(text, at, "read");
      case 'i': return LettersAt(text, at, "inquire");
      case 'a': return LettersAt(text, at, "assign");
      default: return false;
    }
  };
  size_t at = 0;
#if defined(__SSE2__)
  const __m128i lower = _mm_set1_epi8(32), r = _mm_set1_epi8('r'), i = _mm_set1_epi8('i'), a = _mm_set1_epi8('a');
  for (; at + 16 <= text.size(); at += 16) {
    const __m128i block = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at)), lower);
    const __m128i marks =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, r), _mm_cmpeq_epi8(block, i)), _mm_cmpeq_epi8(block, a));
    for (unsigned starts = static_cast<unsigned>(_mm_movemask_epi8(marks)); starts != 0; starts &= starts - 1)
      if (readsAt(at + static_cast<size_t>(__builtin_ctz(starts)))) return true;
  }
#endif
  for (; at < text.size(); ++at)
    if (readsAt(at)) return true;
  return false;
}

std::string_view NameWrittenAgainstKeyword(std::string_view text, bool& cut) {
  cut = false;
  const auto isLetter = [](char c) {
    c = UpperChar(c);
    return c >= 'A' && c <= 'Z';
  };
  const auto skip = [&](size_t at, auto&& what) {
    while (at < text.size() && what(text[at])) ++at;
    return at;
  };
  const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  const auto nameAt = [&](size_t at) {
    const size_t end = skip(at, [](char c) { return IsNameChar(UpperChar(c)); });
    cut = end == text.size();
    return text.substr(at, end - at);
  };
  const auto begins = [&](size_t at, std::string_view word) {
    for (size_t i = 0; i < word.size(); ++i)
      if (at + i >= text.size() || UpperChar(text[at + i]) != word[i]) return false;
    return true;
  };
  if (begins(0, "DO")) {
    if (text.size() > 2 && isLetter(text[2])) return nameAt(2);
    size_t at = skip(2, isBlank);
    if (at < text.size() && !IsDigit(text[at])) return std::string_view();
    at = skip(at, IsDigit);
    if (at == text.size()) cut = true;
    return at < text.size() && isLetter(text[at]) ? nameAt(at) : std::string_view();
  }
  if (begins(0, "ASSIGN") && !(text.size() > 6 && IsNameChar(UpperChar(text[6])))) {
    size_t at = skip(skip(skip(6, isBlank), IsDigit), isBlank);
    if (at + 2 >= text.size()) {
      cut = true;
      return std::string_view();
    }
    if (!begins(at, "TO")) return std::string_view();
    return isLetter(text[at + 2]) ? nameAt(at + 2) : std::string_view();
  }
  return std::string_view();
}

namespace {

// A statement's first word is told by its first twelve letters.
constexpr size_t kWordBuffer = 12;

// Where the statement's first word begins: after white space (the reader trims every byte
// up to code 32), a label, a leading "&".
size_t WordStart(std::string_view text) {
  size_t at = 0;
  // Statements are indented: the blanks eight at a time first, then four (a fixed-form
  // statement stands after six).
  while (at + 8 <= text.size() && std::memcmp(text.data() + at, "        ", 8) == 0) at += 8;
  if (at + 4 <= text.size() && std::memcmp(text.data() + at, "    ", 4) == 0) at += 4;
  while (at < text.size() && (IsWhite(text[at]) || IsDigit(text[at]) || text[at] == '&')) ++at;
  return at;
}

// The first words of the statements that may stand before a routine's executable ones, in
// the order of their first letters (the commonest first among those of a letter).
constexpr std::string_view kDeclarationWords[] = {
    "ALLOCATABLE", "ABSTRACT",   "ASYNCHRONOUS", "AUTOMATIC",                                       // A
    "BIND",        "BYTE",                                                                          // B
    "CHARACTER",   "COMPLEX",    "COMMON",       "CLASS",     "CONTIGUOUS",                         // C
    "DOUBLE",      "DATA",       "DIMENSION",                                                       // D
    "EXTERNAL",    "EQUIVALENC", "ENTRY",        "ENUM",                                            // E
    "FORMAT",      "GENERIC",                                                                       // F G
    "INTEGER",     "INTRINSIC",  "INTENT",       "IMPLICIT",  "INCLUDE",    "INTERFACE", "IMPORT",  // I
    "LOGICAL",     "MODULE",     "NAMELIST",     "OPTIONAL",                                        // L M N O
    "PARAMETER",   "POINTER",    "PROCEDURE",    "PROTECTED",                                       // P
    "REAL",        "RECORD",                                                                        // R
    "SAVE",        "STATIC",     "STRUCTURE",                                                       // S
    "TYPE",        "TARGET",     "USE",          "VALUE",     "VOLATILE",                           // T U V
};

// Where the words of each first letter begin in the list, and (at the next letter) end: a
// statement's first word is compared with those of its own first letter alone.
struct DeclarationWordsByLetter {
  size_t from[27] = {};
  constexpr DeclarationWordsByLetter() {
    size_t at = 0;
    for (int letter = 0; letter < 26; ++letter) {
      from[letter] = at;
      while (at < std::size(kDeclarationWords) && kDeclarationWords[at][0] == 'A' + letter) ++at;
    }
    from[26] = at;
  }
};
constexpr DeclarationWordsByLetter kDeclarationWordsByLetter;
static_assert(kDeclarationWordsByLetter.from[26] == std::size(kDeclarationWords),
              "the declaration words stand in the order of their first letters");

// Whether the text begins with the first twelve letters of one of the words, in either case.
// The words are all letters, so the text's first word (up to twelve of its name's characters,
// upper-cased) begins with them just when the text does: it is compared where it stands, with
// the words of its first letter. A byte with its case bit cleared is an upper-case letter just
// when it is that letter in either case.
bool BeginsWithDeclarationWord(std::string_view text) {
  if (text.empty()) return false;
  const char first = UpperChar(text[0]);
  if (first < 'A' || first > 'Z') return false;
  const size_t letter = static_cast<size_t>(first - 'A');
  for (size_t word = kDeclarationWordsByLetter.from[letter]; word < kDeclarationWordsByLetter.from[letter + 1];
       ++word) {
    const std::string_view known = kDeclarationWords[word].substr(0, kWordBuffer);
    if (text.size() < known.size()) continue;
    size_t i = 1;
    while (i < known.size() && (text[i] & ~32) == known[i]) ++i;
    if (i == known.size()) return true;
  }
  return false;
}

}  // namespace

void DeclarationPartLook::StatementLine(std::string_view line, SourceForm form) {
  if (pastDeclarations_) return;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::string_view content = line;
  bool continuation = false;
  if (form == SourceForm::Fixed) {
    // As the reader reads it: a line is continued when it begins with a blank and column 6
    // holds a character, and nothing past column 72 is read.
    continuation = line.size() >= 6 && line[0] == ' ' && static_cast<unsigned char>(line[5]) > 32;
    content = line.substr(0, kLastStatementColumn);
  } else {
    const std::string_view trimmed = TrimView(line);
    if (!trimmed.empty() && trimmed[0] == '#') return;  // the preprocessor's
    continuation = continues_ || (!trimmed.empty() && trimmed[0] == '&');
    // A "!" may hide the "&" that continues the line behind a comment.
    continues_ = trimmed.find('!') != std::string_view::npos || (!trimmed.empty() && trimmed.back() == '&');
  }
  if (continuation) return;
  if (++statements_ == 1) return;  // the routine's header
  const size_t start = WordStart(content);
  if (start < content.size() && content[start] != '#' && !BeginsWithDeclarationWord(content.substr(start)))
    pastDeclarations_ = true;
}

}  // namespace brimtal
