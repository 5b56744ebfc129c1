// A second Pascal unit over the raw one, as a Pascal programmer would write the calls:
// inputs by value (const), outputs as out, open arrays, FUNCTIONs as Pascal functions, and
// each routine's purpose as an XML documentation comment.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "converter/pascal/pascal_unit.h"
#include "converter/fortran/source_form.h"

namespace brimtal {

class ArgTable;

// Reads, from the routine's text (its file less the export block), what the API unit needs
// besides its parameters: its purpose, and what its text says of each argument (an INTENT
// attribute, its documentation, the statements that give it a value or hand it on).
// readEveryStatement: see ReadArgumentUses; the documentation is read to its end too, where it
// is otherwise read until it has told all the unit asks of it (DocumentationReader::AskFor)
// (for tests: both ways must agree). readCalls: also
// note the routines it may call (UnitRoutine::calls), which the API unit's XERBLA checks need.
void ReadApiFacts(std::string_view text, SourceForm form, const ArgTable& args, UnitRoutine& routine,
                  bool readEveryStatement = false, bool readCalls = true);

// Once every routine of the run is read: each argument's intent (see SettleInputs), and the
// documented inputs that are none.
void SettleApiIntents(std::vector<UnitRoutine>& routines);

struct PascalApiUnit {
  PascalUnit unit;  // its text (leftOut stays empty: the raw unit's routines are its own)
  // A documented input that its routine gives a value to, or hands to a routine of the run
  // that may change it (named in passedTo), declared var.
  struct AssignedInput {
    std::string routine, argument, fullPath;
    std::string passedTo;
  };
  std::vector<AssignedInput> assignedInputs;
};

// The API unit over the raw unit made of the same run, which it uses under its name:
// one routine under the Fortran name for each routine the raw unit declares. Each checks its
// arrays' lengths and masks the floating-point exceptions during the call (see
// api_call_safety.h); with returningXerbla, the library is built with the XERBLA that
// returns, and the routines that may end in it raise what it recorded. rooms: texts no longer
// needed (the raw unit's, once written) whose memory the unit's text takes over. The unit's
// text is all in its tail.
PascalApiUnit BuildPascalApiUnit(const UnitParts& parts, const PascalUnit& rawUnit, std::string_view rawUnitName,
                                 bool returningXerbla = false, TextRooms rooms = {});

// Where the window puts the API unit of a raw unit: beside it, "_api" after its base name
// ("out/lapack.pas" gives "out/lapack_api.pas").
std::string ApiUnitPathBeside(std::string_view rawUnitPath);

// The summary as XML text: "&", "<" and ">" escaped, a UTF-8 character as a character
// reference ("&#955;"); other bytes as they are.
std::string XmlText(std::string_view text);
// The same at the end of xml.
void AppendXmlText(std::string& xml, std::string_view text);

}  // namespace brimtal
