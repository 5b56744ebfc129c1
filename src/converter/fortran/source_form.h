// The two layouts of Fortran source: fixed form (columns matter, "C" in column 1 starts a
// comment) and free form (".f90" and later: "!" comments, "&" continuations).
#pragma once

#include <string_view>

namespace brimtal {

enum class SourceForm { Fixed, Free };

// Free form for the extensions .f90, .f95, .f03 and .f08 in any letter case (".F90" is the
// same form, preprocessed); fixed form for every other file.
SourceForm SourceFormOf(std::string_view path);

}  // namespace brimtal
