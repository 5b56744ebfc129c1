/*
 * Works out from a routine's Fortran statements which of its arguments carry an INTENT and which
 * are given a value. ReadStatementIntents drives the work: it takes statements one at a time from
 * the reader, passes over the header, and hands the others to ReadIntentDeclaration and
 * ForEachAssignedName, marking what they find by argument index. The helpers are pure text
 * scanners that hand back views into the statement, so their results must be used before that text
 * is replaced. They expect upper-case text and report "nothing found" as an empty view or npos.
 */
#include "converter/argument_intents.h"

#include "converter/arg_table.h"
#include "converter/decl_item_scanner.h"
#include "converter/statement_forms.h"
#include "converter/statement_reader.h"
#include "support/text_utils.h"

namespace brimtal {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view SkipBlanks(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && IsBlank(text[at])) ++at;
  return text.substr(at);
}

// The name at the front of the text (it begins with a letter), or empty.
std::string_view LeadingName(std::string_view text) {
  // Only upper-case letters can start a name, so lower-case text yields an empty name here rather
  // than an error.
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
  // The text must begin with "(", which callers check first. The count makes nested brackets work:
  // "(A(I)) B" gives 6, the position after the outer ")".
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
    // The first "=" outside brackets decides for the whole text. In "P => Q" or "A == B" the
    // search ends there with npos instead of going on to a later "=".
    if (before == '=' || before == '/' || before == '<' || before == '>' || after == '=' || after == '>') return std::string_view::npos;
    return i;
  }
  return std::string_view::npos;
}

// Tells a DO loop from an assignment to a name that begins with DO: "= 1, N" has such a comma, "=
// MAX(1, 2)" has it only inside brackets.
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
  // Everything after the name must be a bracket or a "%" component. "A(I)(2:3)" loses "(I)", then
  // "(2:3)", and gives "A"; "A + 1" stops at the "+" and gives an empty name, so that an
  // expression is not taken for a variable.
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

// The items of a READ list: variables, and implied DO loops "(A(I), I = 1, N)" whose
// variable is set as well.
void VisitInputItems(std::string_view list, const Visitor& visit) {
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
    // PastBracket counts both brackets, so the inside is two characters shorter: "(A)" gives 3,
    // and one character is taken.
    const std::string_view inner = item.substr(1, past - 2);
    const std::vector<std::string_view> pieces = TopLevelPieces(inner);
    size_t control = 0;
    while (control < pieces.size() && AssignmentEquals(pieces[control]) == std::string_view::npos) ++control;
    if (control == pieces.size()) {
      VisitInputItems(inner, visit);  // a bracketed item, not a loop
      continue;
    }
    // The first piece with an "=" holds the loop variable, what stands before it are the items,
    // and what follows are bounds, which are only read. "((A(I,J), I = 1, M), J = 1, N)" visits J,
    // then goes into the inner bracket and visits I, then A.
    const std::string_view variable = LeadingName(TrimView(pieces[control]));
    if (!variable.empty()) visit(variable);
    for (size_t i = 0; i < control; ++i) VisitInputItems(pieces[i], visit);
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
    // INQUIRE answers through its specifiers, so all but the listed inputs count as set; for the
    // other statements only the four named keys do. "INQUIRE(FILE=F, EXIST=L)" visits L,
    // "OPEN(UNIT=N, IOSTAT=K)" visits K.
    const bool sets = word == "INQUIRE" ? (key != "UNIT" && key != "FILE" && key != "ID" && key != "ERR")
                                        : (key == "IOSTAT" || key == "IOMSG" || key == "SIZE" || key == "NEWUNIT");
    if (!sets) continue;
    const std::string_view name = ReferencedName(piece.substr(equals + 1));
    if (!name.empty()) visit(name);
  }
}

}  // namespace

ArgIntent IntentOfSpec(std::string_view spec) {
  // With the blanks gone, "IN OUT" and "INOUT" need one comparison.
  const std::string compact = RemoveSpaces(spec);
  if (compact == "IN") return ArgIntent::In;
  if (compact == "OUT") return ArgIntent::Out;
  if (compact == "INOUT") return ArgIntent::InOut;
  return ArgIntent::Unknown;
}

IntentDeclaration ReadIntentDeclaration(std::string_view statement) {
  IntentDeclaration declaration;
  statement = TrimView(statement);
  // The search goes on past an INTENT that is only part of something else, such as a variable
  // INTENTX; the step of 6 is the length of the word.
  for (size_t at = statement.find("INTENT"); at != std::string_view::npos; at = statement.find("INTENT", at + 6)) {
    // An attribute after a ",", or the statement's own first word.
    size_t before = at;
    while (before > 0 && IsBlank(statement[before - 1])) --before;
    const bool attribute = before > 0 && statement[before - 1] == ',';
    if (!attribute && at != 0) continue;
    const std::string_view bracket = SkipBlanks(statement.substr(at + 6));
    if (bracket.empty() || bracket[0] != '(') continue;
    const size_t past = PastBracket(bracket);
    // An unclosed bracket gives a declaration without names, which the caller treats as no INTENT.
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
      // Taking just the leading name drops array bounds: "X(10)" gives "X".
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
    // Another pass is made only after a prefix was taken off, so the text gets shorter each time
    // and the loop ends. "IF (N .LT. 0) N = 0" leaves "N = 0".
    more = false;
    for (std::string_view word : {std::string_view("IF"), std::string_view("WHERE"), std::string_view("FORALL")}) {
      if (!BeginsWithWord(text, word)) continue;
      const std::string_view bracket = SkipBlanks(text.substr(word.size()));
      // No bracket after the word means it is an ordinary name, as in "IF = 3"; the assignment
      // test below then handles it.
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

  // Tested before the input/output words, so that "OPEN = 3" counts as an assignment. "READ (5,*)
  // (A(I), I = 1, N)" still gets past, since its "=" stands inside brackets.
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
    // A left side that is no plain reference gives no name: "INTEGER :: N = 5" stops at the
    // colons.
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
      // What is left after the control bracket is the item list; it matters only for READ, as the
      // other statements merely read their items.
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
  // Both lists have one element per table entry, so an index from the argument table fits them
  // directly.
  intents.declared.assign(args.Count(), ArgIntent::Unknown);
  intents.assigned.assign(args.Count(), false);
  // Gives -1 for a function's result entry, so that assigning the result is not recorded as
  // setting an argument. Names that are no arguments, such as local variables, are filtered by the
  // index tests below.
  const auto argument = [&args](std::string_view name) -> int {
    const int index = args.FindArg(name);
    return index >= 0 && args[static_cast<size_t>(index)].key == kResultKey ? -1 : index;
  };
  StatementReader reader(text, form);
  std::string statement;
  for (bool header = true;; header = false) {
    reader.NextStatement(statement);
    if (statement.empty()) break;
    // The header is read to move the reader past it, but is not examined.
    if (header) continue;
    const std::string_view trimmed = TrimView(statement);
    if (IsEndStatement(trimmed)) break;
    if (trimmed.find("INTENT") != std::string_view::npos) {
      const IntentDeclaration declaration = ReadIntentDeclaration(trimmed);
      for (std::string_view name : declaration.names) {
        const int index = argument(name);
        // The first known intent stands; a later declaration fills in only an entry that is still
        // Unknown.
        if (index >= 0 && intents.declared[static_cast<size_t>(index)] == ArgIntent::Unknown)
          intents.declared[static_cast<size_t>(index)] = declaration.intent;
      }
    }
    // Runs for declarations too, and only ever sets the flag: one assignment anywhere in the
    // routine is enough.
    ForEachAssignedName(trimmed, [&](std::string_view name) {
      const int index = argument(name);
      if (index >= 0) intents.assigned[static_cast<size_t>(index)] = true;
    });
  }
  // Taken after the loop, so the position lies behind the last statement read, the END statement
  // when there was one.
  intents.routineEnd = reader.UnreadPosition();
  return intents;
}

}  // namespace brimtal
