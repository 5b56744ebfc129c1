#include "converter/fortran/program_units.h"

#include <cstring>

#include "converter/fortran/decl_item_scanner.h"
#include "converter/fortran/statement_forms.h"
#include "converter/fortran/statement_reader.h"
#include "support/text_utils.h"

namespace brimtal {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (text[i] != prefix[i]) return false;
  return true;
}

// Takes a length, kind or type bracket off the front: "*8", "*(*)", "(KIND=8)".
void SkipTypeSuffix(std::string_view& text) {
  if (StartsWith(text, "*")) {
    text.remove_prefix(1);
    if (!StartsWith(text, "(")) {
      while (!text.empty() && text[0] >= '0' && text[0] <= '9') text.remove_prefix(1);
      return;
    }
  }
  if (!StartsWith(text, "(")) return;
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')' && --depth == 0) {
      text.remove_prefix(i + 1);
      return;
    }
  }
  text = std::string_view();
}

constexpr std::string_view kPrefixWords[] = {"RECURSIVE", "NONRECURSIVE", "PURE", "IMPURE", "ELEMENTAL"};
// Longest first where one begins another: DOUBLEPRECISION before a plain DOUBLE would match.
constexpr std::string_view kTypeWords[] = {"INTEGER", "REAL",      "DOUBLEPRECISION", "DOUBLECOMPLEX", "COMPLEX",
                                           "LOGICAL", "CHARACTER", "BYTE",            "TYPE",          "CLASS"};

bool IsRoutineHeader(std::string_view compact) {
  for (;;) {
    if (StartsWith(compact, "SUBROUTINE") || StartsWith(compact, "FUNCTION")) return true;
    bool taken = false;
    for (std::string_view word : kPrefixWords)
      if (StartsWith(compact, word)) {
        compact.remove_prefix(word.size());
        taken = true;
        break;
      }
    if (taken) continue;
    for (std::string_view word : kTypeWords)
      if (StartsWith(compact, word)) {
        compact.remove_prefix(word.size());
        SkipTypeSuffix(compact);
        taken = true;
        break;
      }
    if (!taken) return false;
  }
}

// Whether the line (a fixed-form one, as it stands in the text) continues a statement, as
// the reader tells it once the line is cleaned.
bool IsFixedContinuation(std::string_view line, std::string& buffer) {
  const std::string_view columns = line.substr(0, 6);
  bool quoteOrBang = false;
  for (char c : columns) quoteOrBang |= c == '\'' || c == '"' || c == '!';
  if (quoteOrBang) {
    buffer.assign(line);
    UpperCaseInPlace(buffer);
    RemoveQuotesAndComment(buffer);
    line = buffer;
  }
  return line.size() >= 6 && line[0] == ' ' && static_cast<unsigned char>(line[5]) > 32;
}

// Whether the line holds something of a statement once its quotes and "!" comment are gone.
bool HoldsStatementText(std::string_view line, SourceForm form, std::string& buffer) {
  if (line.empty()) return false;
  if (form == SourceForm::Fixed && IsCommentStart(line[0])) return false;
  if (HoldsQuoteOrBang(line)) {
    buffer.assign(line);
    UpperCaseInPlace(buffer);
    RemoveQuotesAndComment(buffer);
    line = buffer;
  }
  line = TrimView(line);
  if (line.empty()) return false;
  return !(form == SourceForm::Free && line[0] == '#');
}

// The start of the first line from the position on that holds statement text, or npos.
size_t FirstStatementLine(std::string_view text, size_t at, SourceForm form) {
  std::string buffer;
  while (at < text.size()) {
    if (form == SourceForm::Fixed && (at = FirstReadLine(text, at)) == std::string_view::npos) break;
    const char* lf = static_cast<const char*>(std::memchr(text.data() + at, '\n', text.size() - at));
    const size_t end = lf == nullptr ? text.size() : static_cast<size_t>(lf - text.data());
    if (HoldsStatementText(text.substr(at, end - at), form, buffer)) return at;
    at = end + 1;
  }
  return std::string_view::npos;
}

// Follows a unit's statements after its first one: internal procedures after CONTAINS and
// the bodies of INTERFACE blocks nest, each closed by an END of its own.
class UnitWalk {
 public:
  explicit UnitWalk(ProgramUnit& unit) : unit_(unit) {}

  // Whether a statement whose first letter this is (upper case) may matter to the walk.
  bool MayMatterFirst(char letter) const {
    return contains_ || interfaces_ > 0 || letter == 'E' || letter == 'C' || letter == 'I' || letter == 'A';
  }

  // Whether a statement whose first letters these are (upper case, blanks left out; fewer
  // when the line holds fewer) may matter to the walk: most statements of a body are none of
  // those it counts, and are not read whole.
  bool MayMatter(std::string_view letters) const {
    if (contains_ || interfaces_ > 0) return true;
    if (StartsWith(letters, "END")) {
      // END, or END and the start of a unit's word (continuation lines may finish it); END IF,
      // END DO and the like are no unit's end.
      const std::string_view rest = letters.substr(3);
      for (std::string_view word : {"SUBROUTINE", "FUNCTION", "PROGRAM", "MODULE", "SUBMODULE", "BLOCKDATA"})
        if (StartsWith(word, rest.substr(0, word.size())) ) return true;
      return false;
    }
    // A line of one or two letters may begin an END that its continuation lines finish.
    if (letters.size() < 3) return !letters.empty() && letters[0] == 'E';
    return StartsWith(letters, "ENTRY") || StartsWith(letters, "CONTAINS") || StartsWith(letters, "INTERFAC") ||
           StartsWith(letters, "ABSTRACT");
  }

  // Takes the statement into account; true when it is the unit's END.
  bool Take(std::string_view statement) {
    const std::string_view text = WithoutLabel(TrimView(statement));
    if (IsUnitEnd(text)) return --depth_ == 0;
    if (IsAssignmentStatement(text)) return false;
    const std::string compact = RemoveSpaces(text);
    if (StartsWith(compact, "ENDINTERFACE")) {
      if (interfaces_ > 0) --interfaces_;
    } else if (StartsWith(compact, "INTERFACE") || StartsWith(compact, "ABSTRACTINTERFACE")) {
      ++interfaces_;
    } else if (compact == "CONTAINS") {
      contains_ = true;
    } else if (depth_ == 1 && interfaces_ == 0 && StartsWith(compact, "ENTRY")) {
      std::string_view name = std::string_view(compact).substr(5);
      size_t length = 0;
      while (length < name.size() && IsNameChar(name[length])) ++length;
      if (length > 0) unit_.entries.emplace_back(name.substr(0, length));
    } else if ((contains_ || interfaces_ > 0) && IsRoutineHeader(compact)) {
      ++depth_;
    }
    return false;
  }

 private:
  ProgramUnit& unit_;
  int depth_ = 1;
  int interfaces_ = 0;
  bool contains_ = false;
};

// One past the END statement of the unit whose statements begin at the position.
size_t FindUnitEnd(std::string_view text, size_t from, SourceForm form, ProgramUnit& unit) {
  UnitWalk walk(unit);
  if (form == SourceForm::Free) {
    StatementReader reader(text.substr(from), form);
    std::string statement;
    for (reader.NextStatement(statement); !statement.empty(); reader.NextStatement(statement))
      if (walk.Take(statement)) return from + reader.StatementEnd();
    return text.size();
  }
  // Fixed form: lines are looked at one by one, and only a statement that may end the unit
  // (or change how the walk counts) is read whole; the rest of the body costs a look at the
  // first letters of each line.
  std::string buffer, statement;
  size_t at = from;
  // Comment lines are skipped many at a time, since the documentation is much of a file.
  while ((at = FirstReadLine(text, at)) != std::string_view::npos) {
    const char* lf = static_cast<const char*>(std::memchr(text.data() + at, '\n', text.size() - at));
    const size_t end = lf == nullptr ? text.size() : static_cast<size_t>(lf - text.data());
    const size_t next = end + 1;
    const std::string_view line = text.substr(at, end - at);
    if (IsFixedContinuation(line, buffer)) {
      at = next;
      continue;
    }
    // The statement's first letters, after the label; blanks do not count, and neither does
    // what columns 73 and beyond hold or a trailing CR.
    const std::string_view columns = line.substr(0, kLastStatementColumn);
    size_t start = 0;
    while (start < columns.size() && (IsWhite(columns[start]) || (columns[start] >= '0' && columns[start] <= '9')))
      ++start;
    if (!walk.MayMatterFirst(start < columns.size() ? UpperChar(columns[start]) : ' ')) {
      at = next;
      continue;
    }
    char letters[16];
    size_t count = 0;
    for (; count < sizeof letters && start < columns.size(); ++start)
      if (static_cast<unsigned char>(columns[start]) > 32) letters[count++] = UpperChar(columns[start]);
    if (!walk.MayMatter(std::string_view(letters, count))) {
      at = next;
      continue;
    }
    StatementReader reader(text.substr(at), form);
    reader.NextStatement(statement);
    const size_t statementEnd = at + reader.StatementEnd();
    if (walk.Take(statement)) return statementEnd;
    at = statementEnd > at ? statementEnd : next;
  }
  return text.size();
}

}  // namespace

UnitKind KindOfFirstStatement(std::string_view statement) {
  const std::string_view text = TrimView(statement);
  if (IsAssignmentStatement(text)) return UnitKind::MainProgram;
  const std::string compact = RemoveSpaces(text);
  if (StartsWith(compact, "PROGRAM")) return UnitKind::MainProgram;
  if (StartsWith(compact, "BLOCKDATA")) return UnitKind::BlockData;
  if (StartsWith(compact, "SUBMODULE")) return UnitKind::Module;
  if (StartsWith(compact, "MODULE") && !StartsWith(compact, "MODULEPROCEDURE") &&
      !IsRoutineHeader(std::string_view(compact).substr(6)))
    return UnitKind::Module;
  return IsRoutineHeader(compact) ? UnitKind::Routine : UnitKind::MainProgram;
}

bool IsUnitEnd(std::string_view statement) {
  const std::string_view text = WithoutLabel(TrimView(statement));
  if (text.empty() || text[0] != 'E') return false;
  const std::string compact = RemoveSpaces(text);
  if (!StartsWith(compact, "END") || IsAssignmentStatement(text)) return false;
  const std::string_view rest = std::string_view(compact).substr(3);
  if (rest.empty()) return true;
  for (std::string_view word : {"SUBROUTINE", "FUNCTION", "PROGRAM", "MODULE", "SUBMODULE", "BLOCKDATA"})
    if (StartsWith(rest, word)) return true;
  return false;
}

std::vector<ProgramUnit> CutProgramUnits(std::string_view text, SourceForm form) {
  std::vector<ProgramUnit> units;
  size_t at = 0;
  while (at < text.size()) {
    const size_t first = FirstStatementLine(text, at, form);
    if (first == std::string_view::npos) break;
    ProgramUnit& unit = units.emplace_back();
    unit.begin = at;
    unit.first = first;
    StatementReader reader(text.substr(first), form);
    reader.NextStatement(unit.firstStatement);
    const size_t afterFirst = first + reader.StatementEnd();
    if (IsUnitEnd(unit.firstStatement)) {
      // A main program of one END statement.
      unit.kind = UnitKind::MainProgram;
      unit.end = afterFirst;
    } else {
      unit.kind = KindOfFirstStatement(unit.firstStatement);
      unit.end = FindUnitEnd(text, afterFirst, form, unit);
    }
    // A statement always takes a line: the walk moves on.
    at = unit.end > at ? unit.end : text.size();
  }
  return units;
}

}  // namespace brimtal
