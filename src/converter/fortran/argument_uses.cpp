#include "converter/fortran/argument_uses.h"

#include <algorithm>

#include "converter/fortran/arg_table.h"
#include "converter/fortran/intrinsic_procedures.h"
#include "converter/fortran/statement_forms.h"
#include "converter/fortran/statement_reader.h"
#include "converter/fortran/statement_walk.h"
#include "support/text_utils.h"

namespace brimtal {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view SkipBlanks(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  return text.substr(at);
}

bool Holds(const std::vector<std::string>& names, std::string_view name) {
  for (const std::string& known : names)
    if (known == name) return true;
  return false;
}

void Add(std::vector<std::string>& names, std::string_view name) {
  if (!name.empty() && !Holds(names, name)) names.emplace_back(name);
}

// The text inside the bracket that opens it ("(A, B)" gives "A, B"); to the end when it is not
// closed.
std::string_view Inside(std::string_view bracket) {
  const size_t past = PastBracket(bracket);
  return past == std::string_view::npos ? bracket.substr(1) : bracket.substr(1, past - 2);
}

// What follows the bracket at the front of the text, or nothing when it is not closed.
std::string_view AfterBracketAtFront(std::string_view bracket) {
  const size_t past = PastBracket(bracket);
  return past == std::string_view::npos ? std::string_view() : SkipBlanks(bracket.substr(past));
}

bool HasTopLevelColon(std::string_view text) {
  int depth = 0;
  for (char c : text) {
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == ':' && depth == 0) return true;
  }
  return false;
}

// The statement without its label and construct name ("10 CONTINUE", "OUTER: DO I = 1, N").
std::string_view Unlabelled(std::string_view statement) {
  std::string_view text = TrimView(WithoutLabel(TrimView(statement)));
  const std::string_view name = LeadingName(text);
  const std::string_view rest = SkipBlanks(text.substr(name.size()));
  if (!name.empty() && rest.size() > 1 && rest[0] == ':' && rest[1] != ':') text = SkipBlanks(rest.substr(1));
  return text;
}

// The statement keywords written before a bracket that holds no actual arguments: a condition,
// an input/output control list, the objects of ALLOCATE; "ELSE IF", "DO WHILE", "GO TO" and
// "SELECT CASE" may be written with or without their blank.
struct BracketKeyword {
  std::string_view word;
  bool statementFollows;  // a logical IF's statement may follow the bracket
};
constexpr BracketKeyword kBracketKeywords[] = {
    {"IF", true},         {"ELSEIF", false},  {"ELSE IF", false},   {"WHERE", true},   {"ELSEWHERE", false},
    {"FORALL", true},     {"DOWHILE", false}, {"DO WHILE", false},  {"WHILE", false},  {"SELECTCASE", false},
    {"SELECT CASE", false}, {"CASE", false},  {"READ", false},      {"WRITE", false},  {"OPEN", false},
    {"CLOSE", false},     {"INQUIRE", false}, {"REWIND", false},    {"BACKSPACE", false}, {"ENDFILE", false},
    {"FLUSH", false},     {"WAIT", false},    {"ALLOCATE", false},  {"DEALLOCATE", false}, {"NULLIFY", false},
    {"GOTO", false},      {"GO TO", false},
};

// The statements that may stand among the declarations, by their first word.
constexpr std::string_view kSpecificationWords[] = {
    "INTEGER",  "REAL",      "DOUBLE",   "COMPLEX",     "LOGICAL",      "CHARACTER", "BYTE",      "TYPE",
    "CLASS",    "DIMENSION", "COMMON",   "EXTERNAL",    "INTRINSIC",    "INTENT",    "PARAMETER", "DATA",
    "SAVE",     "IMPLICIT",  "EQUIVALENCE", "INCLUDE",  "USE",          "FORMAT",    "ENTRY",     "NAMELIST",
    "POINTER",  "TARGET",    "ALLOCATABLE", "OPTIONAL", "VALUE",        "VOLATILE",  "PROTECTED", "ASYNCHRONOUS",
    "CONTIGUOUS", "BIND",    "IMPORT",   "PROCEDURE",   "STATIC",       "AUTOMATIC", "SEQUENCE",  "PRIVATE",
    "PUBLIC",   "RECORD",    "STRUCTURE", "MAP",        "UNION",        "CODIMENSION",
};

// Attribute statements whose items may carry dimensions.
constexpr std::string_view kDimensioningWords[] = {"DIMENSION",  "ALLOCATABLE",  "POINTER",   "TARGET",
                                                   "CONTIGUOUS", "ASYNCHRONOUS", "VOLATILE", "CODIMENSION"};

// The type a type declaration begins with, taken off the front with its length or kind
// ("DOUBLE PRECISION", "CHARACTER*(*)", "REAL(WP)", "TYPE(T)"); false when it begins with none.
bool TakeTypeSpec(std::string_view& text) {
  std::string_view rest = text;
  if (BeginsWith(rest, "DOUBLE")) {
    rest = SkipBlanks(rest.substr(6));
    if (!BeginsWith(rest, "PRECISION") && !BeginsWith(rest, "COMPLEX")) return false;
    rest = rest.substr(rest[0] == 'P' ? 9 : 7);
  } else {
    bool found = false;
    for (std::string_view word : {"INTEGER", "REAL", "COMPLEX", "LOGICAL", "CHARACTER", "BYTE", "TYPE", "CLASS"}) {
      if (!BeginsWith(rest, word)) continue;
      rest = rest.substr(word.size());
      found = true;
      break;
    }
    if (!found) return false;
  }
  rest = SkipBlanks(rest);
  if (!rest.empty() && rest[0] == '*') {
    rest = SkipBlanks(rest.substr(1));
    if (!rest.empty() && rest[0] == '(') {
      rest = AfterBracketAtFront(rest);
    } else {
      while (!rest.empty() && IsDigit(rest[0])) rest.remove_prefix(1);
    }
  } else if (!rest.empty() && rest[0] == '(') {
    rest = AfterBracketAtFront(rest);
  }
  text = SkipBlanks(rest);
  return true;
}

// "::" standing outside brackets, or npos.
size_t TopLevelColons(std::string_view text) {
  int depth = 0;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')') --depth;
    if (depth == 0 && text[i] == ':' && text[i + 1] == ':') return i;
  }
  return std::string_view::npos;
}

// Whether the attribute list (", DIMENSION(N), INTENT(IN)") holds the attribute.
bool HoldsAttribute(std::string_view attributes, std::string_view attribute) {
  for (std::string_view piece : TopLevelPieces(attributes))
    if (BeginsWithWord(TrimView(piece), attribute)) return true;
  return false;
}

}  // namespace

ArgumentUseReader::ArgumentUseReader(const ArgTable& args, bool everyStatement)
    : args_(args), everyStatement_(everyStatement) {
  uses_.declared.assign(args.Count(), ArgIntent::Unknown);
  uses_.assigned.assign(args.Count(), false);
  uses_.toDummyProcedure.assign(args.Count(), false);
}

int ArgumentUseReader::Argument(std::string_view name) const {
  const int index = args_.FindArg(name);
  return index >= 0 && args_[static_cast<size_t>(index)].key == kResultKey ? -1 : index;
}

bool ArgumentUseReader::IsLocalArray(std::string_view name) const { return Holds(arrays_, name); }

// Whether an argument stands where an executable statement could give it a value or hand it
// on: a dummy procedure anywhere; another argument first in the statement or after a keyword
// ("DO 10 N", "TO N"), before "=", after "(", "," or ")", or after "=" inside brackets (a
// keyword argument, a specifier). Where none does, the statement changes no argument.
bool ArgumentUseReader::MayMatter(std::string_view text) const {
  int depth = 0;
  for (size_t at = 0; at < text.size();) {
    const char c = text[at];
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c < 'A' || c > 'Z' || (at > 0 && IsNameChar(text[at - 1]))) {
      ++at;
      continue;
    }
    size_t end = at + 1;
    while (end < text.size() && IsNameChar(text[end])) ++end;
    const int index = Argument(text.substr(at, end - at));
    if (index >= 0) {
      if (args_[static_cast<size_t>(index)].arg.IsProcedure) return true;
      size_t before = at;
      while (before > 0 && (text[before - 1] == ' ' || text[before - 1] == '\t')) --before;
      const char previous = before > 0 ? text[before - 1] : '(';
      size_t after = end;
      while (after < text.size() && (text[after] == ' ' || text[after] == '\t')) ++after;
      const char next = after < text.size() ? text[after] : ' ';
      if (previous == '(' || previous == ',' || previous == ')' || IsNameChar(previous) ||
          (previous == '=' && depth > 0) || (next == '=' && (after + 1 >= text.size() || text[after + 1] != '=')))
        return true;
    }
    at = end;
  }
  return false;
}

void ArgumentUseReader::Assigned(std::string_view name) {
  const int index = Argument(name);
  if (index >= 0) uses_.assigned[static_cast<size_t>(index)] = true;
}

bool ArgumentUseReader::Statement(std::string_view statement) {
  const std::string_view text = Unlabelled(statement);
  if (text.empty()) return true;
  if (interfaceDepth_ > 0) {
    if (BeginsWith(text, "END") && BeginsWithWord(SkipBlanks(text.substr(3)), "INTERFACE")) --interfaceDepth_;
    if (BeginsWithWord(text, "INTERFACE")) ++interfaceDepth_;
    return true;
  }
  if (BeginsWithWord(text, "INTERFACE") || (BeginsWithWord(text, "ABSTRACT") && SkipBlanks(text.substr(8)).starts_with("INTERFACE"))) {
    ++interfaceDepth_;
    return true;
  }
  if (IsEndStatement(text)) {
    if (containedDepth_ == 0) return false;
    --containedDepth_;
    return true;
  }
  if (text == "CONTAINS") {
    // The routines it contains may give the arguments values too: their statements are read
    // as the routine's own.
    contains_ = true;
    return true;
  }
  if (contains_) {
    std::string_view header = text;
    for (std::string_view prefix : {"RECURSIVE", "PURE", "IMPURE", "ELEMENTAL"})
      if (BeginsWithWord(header, prefix)) header = SkipBlanks(header.substr(prefix.size()));
    TakeTypeSpec(header);
    if (BeginsWithWord(header, "SUBROUTINE") || BeginsWithWord(header, "FUNCTION")) {
      ++containedDepth_;
      return true;
    }
  }
  if (executable_ && !everyStatement_ && !MayMatter(text)) return true;
  if (text.find("INTENT") != std::string_view::npos) {
    const IntentDeclaration declaration = ReadIntentDeclaration(text);
    for (std::string_view name : declaration.names) {
      const int index = Argument(name);
      if (index >= 0 && uses_.declared[static_cast<size_t>(index)] == ArgIntent::Unknown)
        uses_.declared[static_cast<size_t>(index)] = declaration.intent;
    }
  }
  if (executable_)
    Executable(text);
  else
    Specification(text);
  ForEachAssignedName(text, [this](std::string_view name) { Assigned(name); });
  return true;
}

ArgumentUses ArgumentUseReader::Finish() { return std::move(uses_); }

// A statement of the specification part: what it declares, a statement function, or the first
// executable statement.
void ArgumentUseReader::Specification(std::string_view text) {
  const size_t equals = AssignmentEquals(text);
  if (equals != std::string_view::npos && TopLevelColons(text) == std::string_view::npos) {
    // "F( X, Y ) = X*Y" defines a statement function unless F is an array; "A( 1:2 ) = ..."
    // assigns a substring.
    const std::string_view target = TrimView(text.substr(0, equals));
    const std::string_view name = LeadingName(target);
    const std::string_view bracket = SkipBlanks(target.substr(name.size()));
    if (!name.empty() && !bracket.empty() && bracket[0] == '(' && PastBracket(bracket) == bracket.size() &&
        Argument(name) < 0 && !IsLocalArray(name) && !HasTopLevelColon(Inside(bracket))) {
      Add(statementFunctions_, name);
      Expressions(text.substr(equals + 1), Inside(bracket));
      return;
    }
  } else if (Declaration(text)) {
    return;
  }
  executable_ = true;
  Executable(text);
}

// The arrays, EXTERNAL and INTRINSIC names a statement declares; false when it is no
// specification statement.
bool ArgumentUseReader::Declaration(std::string_view text) {
  std::string_view rest = text;
  if (TakeTypeSpec(rest)) {
    std::string_view items = rest;
    bool dimensioned = false;
    const size_t colons = TopLevelColons(rest);
    if (colons != std::string_view::npos) {
      const std::string_view attributes = rest.substr(0, colons);
      items = rest.substr(colons + 2);
      dimensioned = HoldsAttribute(attributes, "DIMENSION");
      const bool external = HoldsAttribute(attributes, "EXTERNAL"), intrinsic = HoldsAttribute(attributes, "INTRINSIC");
      if (external || intrinsic)
        for (std::string_view piece : TopLevelPieces(items)) Add(external ? externals_ : intrinsics_, LeadingName(TrimView(piece)));
    }
    for (std::string_view piece : TopLevelPieces(items)) {
      piece = TrimView(piece);
      const std::string_view name = LeadingName(piece);
      const std::string_view after = SkipBlanks(piece.substr(name.size()));
      if (dimensioned || (!after.empty() && after[0] == '(')) Add(arrays_, name);
    }
    return true;
  }
  const std::string_view word = LeadingName(text);
  if (word == "EXTERNAL" || word == "INTRINSIC") {
    std::string_view list = SkipBlanks(text.substr(word.size()));
    if (list.starts_with("::")) list.remove_prefix(2);
    for (std::string_view piece : TopLevelPieces(list)) Add(word == "EXTERNAL" ? externals_ : intrinsics_, LeadingName(TrimView(piece)));
    return true;
  }
  if (word == "COMMON") {
    // "COMMON /B/ A( 10 ), X, /C/ Y": the items between commas and slashes (a block's name too,
    // which has no bracket).
    const std::string_view list = text.substr(6);
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i <= list.size(); ++i) {
      const char c = i < list.size() ? list[i] : ',';
      if (c == '(') ++depth;
      if (c == ')') --depth;
      if (depth != 0 || (c != ',' && c != '/')) continue;
      const std::string_view piece = TrimView(list.substr(start, i - start));
      const std::string_view name = LeadingName(piece);
      if (!name.empty() && SkipBlanks(piece.substr(name.size())).starts_with("(")) Add(arrays_, name);
      start = i + 1;
    }
    return true;
  }
  for (std::string_view dimensioning : kDimensioningWords) {
    if (!BeginsWith(text, dimensioning)) continue;
    std::string_view list = SkipBlanks(text.substr(dimensioning.size()));
    if (list.starts_with("::")) list.remove_prefix(2);
    for (std::string_view piece : TopLevelPieces(list)) {
      piece = TrimView(piece);
      const std::string_view name = LeadingName(piece);
      if (!name.empty() && SkipBlanks(piece.substr(name.size())).starts_with("(")) Add(arrays_, name);
    }
    return true;
  }
  for (std::string_view specification : kSpecificationWords)
    if (BeginsWith(text, specification)) return true;
  return false;
}

// An executable statement: the procedures it hands arguments to, the internal files it writes.
void ArgumentUseReader::Executable(std::string_view text) {
  if (text.empty()) return;
  for (std::string_view word : {"FORMAT", "ENTRY", "DATA"})
    if (BeginsWithWord(text, word)) return;
  if (BeginsWith(text, "DO") && AssignmentEquals(text) == std::string_view::npos) {
    // "DO 10 WHILE( ... )", "DO 10, WHILE( ... )": the condition only.
    std::string_view rest = SkipBlanks(text.substr(2));
    while (!rest.empty() && IsDigit(rest[0])) rest.remove_prefix(1);
    rest = SkipBlanks(rest);
    if (!rest.empty() && rest[0] == ',') rest = SkipBlanks(rest.substr(1));
    if (BeginsWith(rest, "WHILE")) text = rest;
  }
  if (BeginsWithWord(text, "CALL") || (BeginsWith(text, "CALL") && text.size() > 4 && IsNameChar(text[4]) &&
                                        AssignmentEquals(text) == std::string_view::npos)) {
    const std::string_view rest = SkipBlanks(text.substr(4));
    const std::string_view procedure = LeadingName(rest);
    const std::string_view bracket = SkipBlanks(rest.substr(procedure.size()));
    if (procedure.empty() || bracket.empty() || bracket[0] != '(') return;
    const std::string_view actuals = Inside(bracket);
    const int index = Argument(procedure);
    const bool dummy = index >= 0 && args_[static_cast<size_t>(index)].arg.IsProcedure;
    if (index < 0 || dummy) Call(procedure, actuals, dummy);
    Expressions(actuals);
    return;
  }
  for (const BracketKeyword& keyword : kBracketKeywords) {
    if (!BeginsWith(text, keyword.word)) continue;
    const std::string_view bracket = SkipBlanks(text.substr(keyword.word.size()));
    if (bracket.empty() || bracket[0] != '(') continue;
    const std::string_view inside = Inside(bracket);
    const std::string_view after = AfterBracketAtFront(bracket);
    // "IF( N.GT.0 ) = 1" would assign an array named IF.
    if (AssignmentEquals(text) != std::string_view::npos && (after.empty() || after[0] == '=')) break;
    if (keyword.word == "WRITE") {
      // An internal file: the text written into is the first item, or UNIT=.
      for (std::string_view piece : TopLevelPieces(inside)) {
        piece = TrimView(piece);
        const size_t equals = AssignmentEquals(piece);
        if (equals != std::string_view::npos && TrimView(piece.substr(0, equals)) != "UNIT") continue;
        const std::string_view unit = ReferencedName(equals == std::string_view::npos ? piece : piece.substr(equals + 1));
        const int index = Argument(unit);
        if (index >= 0 && args_[static_cast<size_t>(index)].arg.IsCharacter) uses_.assigned[static_cast<size_t>(index)] = true;
        break;
      }
    }
    if (keyword.word != "GOTO" && keyword.word != "GO TO") Expressions(inside);
    if (keyword.statementFollows && !after.empty() && !IsDigit(after[0]) && after != "THEN") {
      Executable(Unlabelled(after));
    } else {
      Expressions(after);
    }
    return;
  }
  const size_t equals = AssignmentEquals(text);
  if (equals != std::string_view::npos) {
    // The target's subscripts, then the value; "DO 10 I = 1, N" has its bounds after the "=".
    const std::string_view target = TrimView(text.substr(0, equals));
    const std::string_view name = LeadingName(target);
    const std::string_view bracket = SkipBlanks(target.substr(name.size()));
    if (!bracket.empty() && bracket[0] == '(') Expressions(bracket.substr(1));
    Expressions(text.substr(equals + 1));
    return;
  }
  // "PRINT *, F( N )", "READ 10, A", "STOP", "RETURN", a statement the reading does not know.
  std::string_view rest = text;
  const std::string_view word = LeadingName(text);
  if (!word.empty() && SkipBlanks(text.substr(word.size())).starts_with("(") &&
      (word == "STOP" || word == "PAUSE" || word == "RETURN" || word == "ERRORSTOP" || word == "ERROR"))
    rest = SkipBlanks(text.substr(word.size()));
  Expressions(rest);
}

// Every "(" of the expressions: a call of a function, a call of a dummy procedure, an implied
// DO loop; elements, substrings, intrinsics and statement functions pass nothing on. The names
// of a statement function's own arguments are not the routine's.
void ArgumentUseReader::Expressions(std::string_view text, std::string_view ownDummies) {
  for (size_t open = text.find('('); open != std::string_view::npos; open = text.find('(', open + 1)) {
    size_t end = open;
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    size_t start = end;
    while (start > 0 && IsNameChar(text[start - 1])) --start;
    const std::string_view inside = Inside(text.substr(open));
    if (start == end || IsDigit(text[start])) {
      // "( A( I ), I = 1, N )" in an input/output list or an array constructor sets I.
      const std::vector<std::string_view> pieces = TopLevelPieces(inside);
      for (size_t i = 1; i + 1 < pieces.size(); ++i) {
        if (AssignmentEquals(pieces[i]) == std::string_view::npos) continue;
        Assigned(LeadingName(TrimView(pieces[i])));
        break;
      }
      continue;
    }
    if (start > 0 && text[start - 1] == '%') continue;  // a component
    const std::string_view name = text.substr(start, end - start);
    const int index = Argument(name);
    if (index >= 0) {
      if (args_[static_cast<size_t>(index)].arg.IsProcedure) Call(name, inside, true);
      continue;  // an element or a substring of the argument
    }
    if (IsLocalArray(name) || Holds(statementFunctions_, name) || HasTopLevelColon(inside)) continue;
    if (!Holds(externals_, name) && (IsIntrinsicProcedure(name) || Holds(intrinsics_, name)) &&
        !IntrinsicFunctionSetsArguments(name))
      continue;
    Call(name, inside, false, ownDummies);
  }
}

void ArgumentUseReader::Call(std::string_view procedure, std::string_view actuals, bool dummyProcedure,
                             std::string_view ownDummies) {
  if (TrimView(actuals).empty()) return;
  const std::vector<std::string_view> pieces = TopLevelPieces(actuals);
  for (size_t position = 0; position < pieces.size(); ++position) {
    std::string_view piece = TrimView(pieces[position]);
    std::string_view keyword;
    const size_t equals = AssignmentEquals(piece);
    if (equals != std::string_view::npos) {
      keyword = TrimView(piece.substr(0, equals));
      if (LeadingName(keyword) != keyword) continue;
      piece = TrimView(piece.substr(equals + 1));
    }
    const std::string_view name = ReferencedName(piece);
    const int index = Argument(name);
    if (index < 0 || args_[static_cast<size_t>(index)].arg.IsProcedure) continue;
    if (!ownDummies.empty()) {
      bool own = false;
      for (std::string_view dummy : TopLevelPieces(ownDummies)) own |= TrimView(dummy) == name;
      if (own) continue;
    }
    if (dummyProcedure)
      uses_.toDummyProcedure[static_cast<size_t>(index)] = true;
    else
      uses_.passings.push_back({static_cast<size_t>(index), std::string(procedure), position, std::string(keyword)});
  }
}

ArgumentUses ReadArgumentUses(std::string_view text, SourceForm form, const ArgTable& args, bool everyStatement) {
  ArgumentUseReader reader(args, everyStatement);
  if (form == SourceForm::Fixed && !everyStatement) {
    StatementWalk walk(text);
    walk.Next();  // the header
    for (std::string_view statement = walk.Next(); !statement.empty() && reader.Statement(statement);
         statement = walk.Next()) {
    }
    ArgumentUses uses = reader.Finish();
    uses.routineEnd = walk.UnreadPosition();
    return uses;
  }
  StatementReader statements(text, form);
  std::string statement;
  for (bool header = true;; header = false) {
    statements.NextStatement(statement);
    if (statement.empty()) break;
    if (header) continue;
    if (!reader.Statement(statement)) break;
  }
  ArgumentUses uses = reader.Finish();
  uses.routineEnd = statements.UnreadPosition();
  return uses;
}

}  // namespace brimtal
