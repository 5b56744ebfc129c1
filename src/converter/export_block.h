// The marked block at the top of a converted source file: the export directive and, for a
// FUNCTION, the wrapper SUBROUTINE FUNC_<name> that hands the result back in RESULT_.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "converter/fortran/source_form.h"

namespace brimtal {

class ArgTable;

inline constexpr std::string_view kBlockStart = "c<ajout VORK>\n";
inline constexpr std::string_view kBlockEnd = "c<fin ajout VORK>\n";
// Free form has no comment column: its markers and directive begin with "!".
inline constexpr std::string_view kFreeFormBlockStart = "!<ajout VORK>\n";
inline constexpr std::string_view kFreeFormBlockEnd = "!<fin ajout VORK>\n";
inline constexpr size_t kFixedFormLastColumn = 72;
inline constexpr size_t kFreeFormLastColumn = 132;

std::string_view BlockStart(SourceForm form);
std::string_view BlockEnd(SourceForm form);

// The block between the markers (lines end with LF alone).
std::string FortranExportBlock(std::string_view routineName, bool isFunction, const ArgTable& args,
                               SourceForm form = SourceForm::Fixed);

// Appends a fixed-form line with its LF; past column 72 it goes on in continuation lines
// of five blanks, "&" and up to 66 more characters each.
void AppendFixedFormLine(std::string& block, std::string_view line);

// A free-form line with its LF; past column 132 it is cut after its 131st character, which
// is followed by "&", and goes on in lines of five blanks, "&" and up to 125 more characters,
// each ending with "&" but the last.
void AppendFreeFormLine(std::string& block, std::string_view line);

// Where an earlier block lies in a file's text: from its start marker through the LF of
// its end marker. Returns false when there is none (a start marker without an end marker
// after it counts as none).
bool FindExportBlock(std::string_view text, size_t& start, size_t& end,
                     std::string_view startMarker = kBlockStart, std::string_view endMarker = kBlockEnd);

// The text less the earlier blocks a file of this form may hold: a fixed-form file its own;
// a free-form file its own and then those with fixed-form markers that begin what is left,
// written at the top by a version that did not know free form (fixed-form markers further
// down are the file's own text: removing them would make every run remove one more). The
// pieces that remain, in order. everyBlock: every block of the form's own markers goes, each
// found after the one before, as a file of several routines holds them.
std::vector<std::string_view> WithoutExportBlocks(std::string_view text, SourceForm form, bool everyBlock = false);

}  // namespace brimtal
