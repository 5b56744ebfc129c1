// Which dummy arguments a routine reads only, from what its statements say: INTENT
// attributes and statements, and the statements that give an argument a value (an
// assignment, a DO loop, a READ). Read only for the API unit.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "converter/fortran/source_form.h"

namespace brimtal {

class ArgTable;

enum class ArgIntent { Unknown, In, Out, InOut };

// "IN", "OUT", "INOUT" or "IN OUT" (blanks anywhere, any case); Unknown for anything else.
ArgIntent IntentOfSpec(std::string_view spec);

// Whether the text (upper case) begins with a word a type declaration or an INTENT statement
// begins with.
bool BeginsDeclaration(std::string_view text);

// The intent and the names of "INTEGER, INTENT(IN) :: N, M" or "INTENT(OUT) X"; no names
// when the statement carries no INTENT, or is no declaration.
struct IntentDeclaration {
  ArgIntent intent = ArgIntent::Unknown;
  std::vector<std::string_view> names;
};
IntentDeclaration ReadIntentDeclaration(std::string_view statement);

// Calls the visitor with each name a statement (upper case, as the reader yields it) gives a
// value to: the target of an assignment ("N = 0", "A(I,J) = 0", also after a logical IF or
// a WHERE), the variable of a DO loop, the items of a READ and the variables of its
// implied DO loops, ASSIGN's variable, and the variables of IOSTAT=, IOMSG= and SIZE=
// (every specifier of INQUIRE but UNIT=, FILE= and ID=).
void ForEachAssignedName(std::string_view statement, const std::function<void(std::string_view)>& visit);

// What the statements of a routine say, by entry of the argument table.
struct StatementIntents {
  std::vector<ArgIntent> declared;  // an INTENT attribute or statement; Unknown without one
  std::vector<bool> assigned;       // the routine's own statements give it a value
  size_t routineEnd = 0;            // where the text after the routine's END statement begins
};

// Reads the routine whose header is the text's first statement, up to its END statement.
StatementIntents ReadStatementIntents(std::string_view text, SourceForm form, const ArgTable& args);

// A quick look at a routine's statement lines as the file holds them (either case, quotes
// and continuations as they stand), so that most routines need no reading of their
// statements: the arguments that stand before an "=" (an assignment, a DO loop, a keyword
// argument), and the lines where READ, ASSIGN, INQUIRE or INTENT may stand. An argument it
// does not find is given no value by ReadStatementIntents either. It does not stop at the
// routine's END (a continuation line may make that line no END): it looks at the lines after
// it too, which can only make it see more.
class AssignmentLook {
 public:
  explicit AssignmentLook(const ArgTable& args);

  // A line that is no comment line, without its LF.
  void StatementLine(std::string_view line, SourceForm form);

  // Whether the routine's statements may give the argument a value.
  bool MayAssign(size_t index) const { return unsure_ || seen_[index]; }
  // Whether an INTENT attribute or statement may stand among them.
  bool MayDeclareIntent() const { return intent_; }
  // Whether a statement after the header has begun with a word that no specification
  // statement begins with: the routine's executable part has begun.
  bool PastSpecifications() const { return pastSpecifications_; }

 private:
  void StatementStart(std::string_view text, std::string_view word);
  void Condition(std::string_view text, size_t from);
  void NameBeforeEquals(std::string_view content, size_t equals);
  void LookForKeywords(std::string_view text);
  void AssignTarget(std::string_view text);

  const ArgTable& args_;
  std::vector<bool> seen_;
  // A READ, an INQUIRE, an "=" whose name is not on its line, a word split over two lines.
  bool unsure_ = false;
  bool intent_ = false;
  bool continues_ = false;  // free form: the line before ended with "&"
  int conditionDepth_ = 0;  // brackets of a logical IF's condition still open
  bool declaration_ = false;  // the statement being read is a declaration
  bool wordOpen_ = false;     // free form: the line before ended in a name and "&"
  int statements_ = 0;
  bool pastSpecifications_ = false;
};

}  // namespace brimtal
