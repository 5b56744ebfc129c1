// Pascal reserved words: a Fortran argument that bears one gets "_" after its Pascal name.
#pragma once

#include <string_view>

namespace brimtal {

// True for a reserved word of Delphi and of Free Pascal's Delphi mode, letter case ignored.
bool IsPascalReservedWord(std::string_view name);

}  // namespace brimtal
