// The intrinsic procedures gfortran knows without a module: a name among them that a routine
// uses as a function, and does not declare EXTERNAL, is the intrinsic, not a routine of the
// library.
#pragma once

#include <span>
#include <string_view>

namespace brimtal {

// Whether gfortran (12, its default GNU dialect) takes the upper-case name in an INTRINSIC
// statement.
bool IsIntrinsicProcedure(std::string_view name);

// Whether the intrinsic, called as a function, may give a value to one of its arguments
// (ETIME's array, GETCWD's text): GNU extensions that are functions and subroutines at once.
bool IntrinsicFunctionSetsArguments(std::string_view name);

// Every such name, in order.
std::span<const std::string_view> IntrinsicProcedureNames();

}  // namespace brimtal
