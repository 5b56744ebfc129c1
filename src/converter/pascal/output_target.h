// Which toolchain the library is built with. The default target writes what the Windows
// Fortran compilers read ("cDEC$" export directive, entry names as they are, 'lapacklib.dll');
// the GNU target names gfortran's symbols (lower case and "_") and its 1-valued LOGICAL.
#pragma once

#include <string>
#include <string_view>

namespace brimtal {

enum class OutputTarget { Default, Gnu };

std::string DefaultLibraryName(OutputTarget target);

// The name under which the library exports an entry.
std::string LibrarySymbol(OutputTarget target, std::string_view entryName);

}  // namespace brimtal
