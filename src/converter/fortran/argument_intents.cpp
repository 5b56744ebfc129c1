#include "converter/fortran/argument_intents.h"

#include <algorithm>
#include <cstring>

#include "converter/fortran/arg_table.h"
#include "converter/fortran/decl_item_scanner.h"
#include "converter/fortran/statement_forms.h"
#include "converter/fortran/statement_reader.h"
#include "support/text_utils.h"

namespace brimtal {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsQuote(char c) { return c == '\'' || c == '"'; }

size_t Indentation(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && IsBlank(text[at])) ++at;
  return at;
}

std::string_view SkipBlanks(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && IsBlank(text[at])) ++at;
  return text.substr(at);
}

// The name at the front of the text (it begins with a letter), or empty.
std::string_view LeadingName(std::string_view text) {
  if (text.empty() || text[0] < 'A' || text[0] > 'Z') return std::string_view();
  size_t length = 1;
  while (length < text.size() && IsNameChar(text[length])) ++length;
  return text.substr(0, length);
}

// The word at the front of the text, followed by a blank, a bracket or nothing.
bool BeginsWithWord(std::string_view text, std::string_view word) {
  if (!BeginsWith(text, word)) return false;
  return text.size() == word.size() || !IsNameChar(text[word.size()]);
}

// Just past the ")" that closes the "(" at the front of the text, or npos.
size_t PastBracket(std::string_view text) {
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')' && --depth == 0) return i + 1;
  }
  return std::string_view::npos;
}

// The "=" of an assignment standing outside brackets: not one of "==", "/=", "<=", ">=", "=>".
size_t AssignmentEquals(std::string_view text) {
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c != '=' || depth != 0) continue;
    const char before = i > 0 ? text[i - 1] : ' ';
    const char after = i + 1 < text.size() ? text[i + 1] : ' ';
    if (before == '=' || before == '/' || before == '<' || before == '>' || after == '=' || after == '>') return std::string_view::npos;
    return i;
  }
  return std::string_view::npos;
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

// The name a variable reference stands for: "A", "A(I,J)", "C(1:3)", "A(I)(2:3)", "X%RE";
// empty for anything else.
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
      rest = SkipBlanks(SkipBlanks(rest.substr(1)).substr(component.size()));
    } else {
      return std::string_view();
    }
  }
  return name;
}

using Visitor = std::function<void(std::string_view)>;

// Implied DO loops nest no deeper than this in any real source; deeper brackets are not
// looked into, so that no text can exhaust the stack.
constexpr int kDeepestInputItem = 64;

// The items of a READ list: variables, and implied DO loops "(A(I), I = 1, N)" whose
// variable is set as well.
void VisitInputItems(std::string_view list, const Visitor& visit, int depth = 0) {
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
void VisitSpecifierTargets(std::string_view word, std::string_view controls, const Visitor& visit) {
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
    while (before > 0 && IsBlank(statement[before - 1])) --before;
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

void ForEachAssignedName(std::string_view statement, const std::function<void(std::string_view)>& visit) {
  std::string_view text = TrimView(WithoutLabel(TrimView(statement)));
  // A logical IF, a WHERE or a FORALL statement: what follows the bracket is a statement.
  for (bool more = true; more;) {
    more = false;
    for (std::string_view word : {std::string_view("IF"), std::string_view("WHERE"), std::string_view("FORALL")}) {
      if (!BeginsWithWord(text, word)) continue;
      const std::string_view bracket = SkipBlanks(text.substr(word.size()));
      if (bracket.empty() || bracket[0] != '(') break;
      const size_t past = PastBracket(bracket);
      if (past == std::string_view::npos) return;
      const std::string_view rest = TrimView(bracket.substr(past));
      // An arithmetic IF, a block IF or a WHERE construct sets nothing here.
      if (rest.empty() || IsDigit(rest[0]) || rest == "THEN") return;
      text = rest;
      more = true;
      break;
    }
  }

  const size_t equals = AssignmentEquals(text);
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

  for (std::string_view word : kInputOutputWords) {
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

StatementIntents ReadStatementIntents(std::string_view text, SourceForm form, const ArgTable& args) {
  StatementIntents intents;
  intents.declared.assign(args.Count(), ArgIntent::Unknown);
  intents.assigned.assign(args.Count(), false);
  const auto argument = [&args](std::string_view name) -> int {
    const int index = args.FindArg(name);
    return index >= 0 && args[static_cast<size_t>(index)].key == kResultKey ? -1 : index;
  };
  StatementReader reader(text, form);
  std::string statement;
  for (bool header = true;; header = false) {
    reader.NextStatement(statement);
    if (statement.empty()) break;
    if (header) continue;
    const std::string_view trimmed = TrimView(statement);
    if (IsEndStatement(trimmed)) break;
    if (trimmed.find("INTENT") != std::string_view::npos) {
      const IntentDeclaration declaration = ReadIntentDeclaration(trimmed);
      for (std::string_view name : declaration.names) {
        const int index = argument(name);
        if (index >= 0 && intents.declared[static_cast<size_t>(index)] == ArgIntent::Unknown)
          intents.declared[static_cast<size_t>(index)] = declaration.intent;
      }
    }
    ForEachAssignedName(trimmed, [&](std::string_view name) {
      const int index = argument(name);
      if (index >= 0) intents.assigned[static_cast<size_t>(index)] = true;
    });
  }
  intents.routineEnd = reader.UnreadPosition();
  return intents;
}

namespace {

bool IsRawNameChar(char c) { return IsNameChar(UpperChar(c)); }

// Whether the text holds the upper-case word in any case.
bool HoldsCaseless(std::string_view text, std::string_view word) {
  for (size_t at = 0; at + word.size() <= text.size(); ++at) {
    if (UpperChar(text[at]) != word[0]) continue;
    size_t k = 1;
    while (k < word.size() && UpperChar(text[at + k]) == word[k]) ++k;
    if (k == word.size()) return true;
  }
  return false;
}

constexpr size_t kWordBuffer = 12;

// Where the statement's first word begins: after white space (the reader trims every byte
// up to code 32), a label, a leading "&".
size_t WordStart(std::string_view text) {
  size_t at = 0;
  // Statements are indented: the blanks eight at a time first.
  while (at + 8 <= text.size() && std::memcmp(text.data() + at, "        ", 8) == 0) at += 8;
  while (at < text.size() && (IsWhite(text[at]) || IsDigit(text[at]) || text[at] == '&')) ++at;
  return at;
}

// The word at the position, upper-cased into the buffer (its first twelve letters).
std::string_view WordAt(std::string_view text, size_t at, char (&buffer)[kWordBuffer]) {
  size_t length = 0;
  while (at + length < text.size() && length < kWordBuffer && IsRawNameChar(text[at + length])) {
    buffer[length] = UpperChar(text[at + length]);
    ++length;
  }
  return std::string_view(buffer, length);
}

// The first words of the statements that may stand before a routine's executable ones.
constexpr std::string_view kSpecificationWords[] = {
    "INTEGER",  "REAL",     "DOUBLE",      "COMPLEX",  "LOGICAL",   "CHARACTER", "EXTERNAL",  "INTRINSIC",
    "PARAMETER", "DIMENSION", "SAVE",      "DATA",     "COMMON",    "EQUIVALENC", "IMPLICIT", "INCLUDE",
    "USE",      "INTENT",   "TYPE",        "CLASS",    "OPTIONAL",  "POINTER",   "TARGET",    "ALLOCATABLE",
    "VALUE",    "VOLATILE", "PROTECTED",   "NAMELIST", "INTERFACE", "PROCEDURE", "FORMAT",    "ENTRY",
    "ABSTRACT", "IMPORT",   "CONTIGUOUS",  "ASYNCHRONOUS", "BIND",  "ENUM",      "GENERIC",   "MODULE",
    "STATIC",   "AUTOMATIC", "STRUCTURE",  "RECORD",   "BYTE",
};

bool IsSpecificationWord(std::string_view word) {
  for (std::string_view known : kSpecificationWords)
    if (BeginsWith(word, known.substr(0, std::min(known.size(), kWordBuffer)))) return true;
  return false;
}

constexpr std::string_view kSpecifiersThatSet[] = {"IOSTAT", "IOMSG", "SIZE", "NEWUNIT"};


}  // namespace

AssignmentLook::AssignmentLook(const ArgTable& args) : args_(args), seen_(args.Count(), false) {}

void AssignmentLook::StatementLine(std::string_view line, SourceForm form) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::string_view content = line;
  bool continuation = false, joined = false;
  if (form == SourceForm::Fixed) {
    // As the reader reads it: a line is continued when it begins with a blank and column 6
    // holds a character; it goes on from column 7, and nothing past column 72 is read. A
    // quote or "!" in the first columns would move them.
    if (line.size() < 6 || line.substr(0, 6) != "      ")
      for (size_t i = 0; i < 6 && i < line.size(); ++i)
        if (line[i] == '\'' || line[i] == '"' || line[i] == '!') unsure_ = true;
    continuation = line.size() >= 6 && line[0] == ' ' && static_cast<unsigned char>(line[5]) > 32;
    content = line.substr(0, kLastStatementColumn);
    if (continuation) {
      content.remove_prefix(6);
      // Joined to the line before with nothing between: a word may go on from it.
      const std::string_view piece = !content.empty() && content[0] == '&' ? content.substr(1) : content;
      joined = !piece.empty() && IsRawNameChar(piece[0]);
    }
  } else {
    const std::string_view trimmed = TrimView(line);
    if (!trimmed.empty() && trimmed[0] == '#') return;  // the preprocessor's
    continuation = continues_ || (!trimmed.empty() && trimmed[0] == '&');
    const std::string_view piece = !trimmed.empty() && trimmed[0] == '&' ? trimmed.substr(1) : trimmed;
    joined = continuation && wordOpen_ && !piece.empty() && IsRawNameChar(piece[0]);
    // A "!" may hide the "&" that continues the line behind a comment.
    const bool comment = trimmed.find('!') != std::string_view::npos;
    continues_ = comment || (!trimmed.empty() && trimmed.back() == '&');
    wordOpen_ = comment || (trimmed.size() > 1 && trimmed.back() == '&' && IsRawNameChar(trimmed[trimmed.size() - 2]));
  }
  // A keyword split over the two lines is read only by the statement reader.
  if (joined) unsure_ = intent_ = true;

  if (!continuation) {
    conditionDepth_ = 0;
    const size_t start = WordStart(content);
    char buffer[kWordBuffer];
    const std::string_view word = WordAt(content, start, buffer);
    if (++statements_ > 1 && !pastSpecifications_ && start < content.size() && content[start] != '#' &&
        !IsSpecificationWord(word))
      pastSpecifications_ = true;
    declaration_ = BeginsDeclaration(word);
    StatementStart(content.substr(start), word);
  } else if (conditionDepth_ > 0) {
    Condition(content, 0);
  }
  if (declaration_ && (HoldsCaseless(content, "INTENT") || content.find_first_of("'\"") != std::string_view::npos))
    intent_ = true;

  for (size_t at = content.find('='); at != std::string_view::npos; at = content.find('=', at + 1)) {
    const char before = at > 0 ? content[at - 1] : ' ';
    const char after = at + 1 < content.size() ? content[at + 1] : ' ';
    if (after == '=' || after == '>') {
      ++at;
      continue;
    }
    if (before == '<' || before == '>' || before == '/') continue;
    NameBeforeEquals(content, at);
  }
  // The statements after a ";".
  if (form == SourceForm::Free && content.find(';') != std::string_view::npos) LookForKeywords(content);
}

// A statement's first word: READ, INQUIRE, ASSIGN, INTENT, or a logical IF or WHERE whose
// statement follows its condition.
void AssignmentLook::StatementStart(std::string_view text, std::string_view word) {
  // Quoted text, once removed, may make a keyword of what is around it.
  if ((!text.empty() && IsQuote(text[0])) || (word.size() < text.size() && IsQuote(text[word.size()]))) {
    unsure_ = intent_ = true;
    return;
  }
  if (word.empty()) return;
  switch (word[0]) {
    case 'R':
      unsure_ |= word == "READ";
      break;
    case 'A':
      if (word == "ASSIGN") AssignTarget(text);
      break;
    case 'I':
      unsure_ |= word == "INQUIRE";
      intent_ |= word == "INTENT";
      if (word == "IF") {
        const size_t open = Indentation(text.substr(2)) + 2;
        if (open < text.size() && text[open] == '(') Condition(text, open);
      }
      break;
    case 'W':
      if (word == "WHERE") {
        const size_t open = Indentation(text.substr(5)) + 5;
        if (open < text.size() && text[open] == '(') Condition(text, open);
      }
      break;
    default:
      break;
  }
}

// A condition's brackets, from the position on (conditionDepth_ of them open before): the
// statement after its ")" is looked at; one open at the end of the line goes on in the next.
// Quoted text may hold brackets: then the whole line is looked at for the words.
void AssignmentLook::Condition(std::string_view text, size_t from) {
  for (size_t at = from; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '\'' || c == '"' || c == '!') {
      LookForKeywords(text);
      conditionDepth_ = 0;
      return;
    }
    if (c == '(') ++conditionDepth_;
    if (c == ')' && --conditionDepth_ == 0) {
      const std::string_view rest = text.substr(at + 1);
      const std::string_view statement = rest.substr(Indentation(rest));
      char buffer[kWordBuffer];
      StatementStart(statement, WordAt(statement, 0, buffer));
      return;
    }
  }
}

// "ASSIGN 10 TO N": N.
void AssignmentLook::AssignTarget(std::string_view text) {
  std::string_view rest = TrimLeftView(text.substr(6));
  while (!rest.empty() && IsDigit(rest[0])) rest.remove_prefix(1);
  rest = TrimLeftView(rest);
  if (rest.size() < 3 || UpperChar(rest[0]) != 'T' || UpperChar(rest[1]) != 'O') {
    unsure_ = true;
    return;
  }
  const std::string_view name = TrimView(rest.substr(2));
  const int index = args_.FindArg(name);
  if (index >= 0) seen_[static_cast<size_t>(index)] = true;
}

void AssignmentLook::LookForKeywords(std::string_view text) {
  unsure_ |= HoldsCaseless(text, "READ") || HoldsCaseless(text, "ASSIGN") || HoldsCaseless(text, "INQUIRE");
  intent_ |= HoldsCaseless(text, "INTENT");
}

// The variable an "=" gives a value to: back over blanks, brackets ("A(I,J) =", "C(1:2) ="),
// to the name. One that does not stand on the line makes the look unsure (a name that begins
// a continuation line and goes on from the line before does already).
void AssignmentLook::NameBeforeEquals(std::string_view content, size_t equals) {
  size_t end = equals;
  for (;;) {
    while (end > 0 && IsWhite(content[end - 1])) --end;
    if (end == 0) {
      unsure_ = true;
      return;
    }
    if (content[end - 1] != ')') break;
    int depth = 0;
    size_t at = end;
    while (at > 0) {
      const char c = content[--at];
      if (c == ')') ++depth;
      if (c == '(' && --depth == 0) break;
    }
    if (depth != 0) {
      unsure_ = true;
      return;
    }
    end = at;
  }
  size_t start = end;
  while (start > 0 && IsRawNameChar(content[start - 1])) --start;
  // No name (an "=" inside quoted text, say), or one that quoted text, once removed, may join
  // to another.
  if (start == end || (start > 0 && IsQuote(content[start - 1]))) {
    unsure_ = true;
    return;
  }
  size_t before = start;
  while (before > 0 && IsWhite(content[before - 1])) --before;
  if (before > 0 && content[before - 1] == '%') {
    unsure_ = true;  // a component: the variable stands further back
    return;
  }
  const std::string_view name = content.substr(start, end - start);
  if (name.size() >= 4 && name.size() <= 7)
    for (std::string_view specifier : kSpecifiersThatSet)
      if (SameTextAscii(name, specifier)) unsure_ = true;
  const int index = args_.FindArg(name);
  if (index >= 0) seen_[static_cast<size_t>(index)] = true;
}

}  // namespace brimtal
