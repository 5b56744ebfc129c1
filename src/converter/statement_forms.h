// What a statement of a routine's body says about its dummy arguments: the names an
// EXTERNAL or DIMENSION statement lists, the routine a CALL names, the names standing
// before a bracket, the END of the routine. Statements come upper case from the reader.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "converter/decl_item_scanner.h"

namespace brimtal {

// The pieces of a text between the commas that stand outside brackets.
std::vector<std::string_view> TopLevelPieces(std::string_view text);

// The statement without a leading label ("10 CALL P" gives "CALL P").
std::string_view WithoutLabel(std::string_view statement);

// The names of "EXTERNAL F, G" or "EXTERNAL :: F".
std::vector<std::string> ExternalNames(std::string_view statement);

// The routine that "CALL P(N)" names, also after a label and as the statement of a logical
// IF ("IF (N .GT. 0) CALL P(N)"); empty for any other statement.
std::string CalledRoutine(std::string_view statement);

// Calls the visitor with each name followed by "(" (blanks between allowed), in order;
// numbers are not names.
template <typename Visitor>
void ForEachNameBeforeBracket(std::string_view statement, Visitor&& visit) {
  const size_t size = statement.size();
  size_t i = 0;
  while (i < size) {
    if (!IsNameChar(statement[i])) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < size && IsNameChar(statement[i])) ++i;
    size_t next = i;
    while (next < size && statement[next] == ' ') ++next;
    if (next < size && statement[next] == '(' && !(statement[start] >= '0' && statement[start] <= '9'))
      visit(statement.substr(start, i - start));
  }
}

// "END", "END SUBROUTINE ..." or "END FUNCTION ...", also after a label.
bool IsEndStatement(std::string_view statement);

// A statement that may still stand among the declarations: a type declaration, or one
// beginning with EXTERNAL, INTRINSIC, PARAMETER, DIMENSION, SAVE, DATA, COMMON,
// EQUIVALENCE, IMPLICIT or INCLUDE.
bool MayStandAmongDeclarations(std::string_view statement);

struct DimensionedName {
  std::string name;
  std::string bracket;  // "(N)", "(LDB,*)"; blanks removed
};
// The items of "DIMENSION A(N), B(LDB,*)".
std::vector<DimensionedName> DimensionItems(std::string_view statement);

}  // namespace brimtal
