// The marked block at the top of a converted source file: the export directive and, for a
// FUNCTION, the wrapper SUBROUTINE FUNC_<name> that hands the result back in RESULT_.
#pragma once

#include <string>
#include <string_view>

#include "converter/output_target.h"

namespace brimtal {

class ArgTable;

inline constexpr std::string_view kBlockStart = "c<ajout VORK>\n";
inline constexpr std::string_view kBlockEnd = "c<fin ajout VORK>\n";
inline constexpr size_t kFixedFormLastColumn = 72;

// The block between the markers (lines end with LF alone).
std::string FortranExportBlock(std::string_view routineName, bool isFunction, const ArgTable& args,
                               OutputTarget target);

// Appends a fixed-form line with its LF; past column 72 it goes on in continuation lines
// of five blanks, "&" and up to 66 more characters each.
void AppendFixedFormLine(std::string& block, std::string_view line);

// Where an earlier block lies in a file's text: from its start marker through the LF of
// its end marker. Returns false when there is none (a start marker without an end marker
// after it counts as none).
bool FindExportBlock(std::string_view text, size_t& start, size_t& end);

}  // namespace brimtal
