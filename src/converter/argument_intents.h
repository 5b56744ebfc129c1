// Which dummy arguments a routine reads only, from what its statements say: INTENT
// attributes and statements, and the statements that give an argument a value (an
// assignment, a DO loop, a READ). Read only for the API unit.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "converter/source_form.h"

namespace brimtal {

class ArgTable;

enum class ArgIntent { Unknown, In, Out, InOut };

// "IN", "OUT", "INOUT" or "IN OUT" (blanks anywhere); Unknown for anything else.
ArgIntent IntentOfSpec(std::string_view spec);

// The intent and the names of "INTEGER, INTENT(IN) :: N, M" or "INTENT(OUT) X"; no names
// when the statement carries no INTENT.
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

}  // namespace brimtal
