// Pascal reserved words: a Fortran argument that bears one gets "_" after its Pascal name.
// So does one named "length", which the wrappers call to pass a CHARACTER argument's length.
#pragma once

#include <string_view>

namespace brimtal {

// True for a reserved word of Delphi and of Free Pascal's Delphi mode, letter case ignored.
bool IsPascalReservedWord(std::string_view name);

// True when the Pascal side writes an argument of that name with "_" after it: a reserved
// word, or LENGTH (in any letter case), which a wrapper's body calls.
bool TakesPascalSuffix(std::string_view name);

}  // namespace brimtal
