// A source text cut into its program units: each SUBROUTINE and FUNCTION, a main program, a
// BLOCK DATA, a module, from its first statement to its END statement.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "converter/fortran/source_form.h"

namespace brimtal {

enum class UnitKind {
  Routine,      // SUBROUTINE or FUNCTION, with prefixes and a type or not
  MainProgram,  // a PROGRAM statement, or statements before any header
  BlockData,
  Module,       // MODULE or SUBMODULE
};

struct ProgramUnit {
  UnitKind kind = UnitKind::Routine;
  // Its part of the text: from the start of the text, or of the line after the END statement
  // of the unit before it (the comment lines before its first statement are its own), to one
  // past the LF of its own END statement (or the end of the text).
  size_t begin = 0, end = 0;
  size_t first = 0;                  // where the line of its first statement begins
  std::string firstStatement;        // as the statement reader yields it
  std::vector<std::string> entries;  // the names its ENTRY statements give
};

// The kind of unit a first statement (upper case, as the reader yields it) begins.
UnitKind KindOfFirstStatement(std::string_view statement);

// Whether the statement (upper case) ends a program unit: END, or END followed by
// SUBROUTINE, FUNCTION, PROGRAM, MODULE, SUBMODULE or BLOCK DATA (blanks between the words
// or not), also after a label.
bool IsUnitEnd(std::string_view statement);

// The units in the order of the text. What follows the last END statement and holds no
// statement (comment lines, blank lines) belongs to no unit. Internal procedures after
// CONTAINS and the bodies of INTERFACE blocks stay inside the unit that holds them.
std::vector<ProgramUnit> CutProgramUnits(std::string_view text, SourceForm form);

}  // namespace brimtal
