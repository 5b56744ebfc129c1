// What the API unit adds around each call so that a call neither writes past the end of an
// array nor ends the program: the exception it raises (ELapackError), the check of each array's
// length before the call, the floating-point exceptions masked during it, and, over a library
// built with the XERBLA that returns (see returning_xerbla.h), the look at that XERBLA's record
// after it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "converter/fortran/called_routines.h"
#include "converter/pascal/output_target.h"
#include "converter/pascal/pascal_unit.h"

namespace brimtal {

class ArgTable;
struct RoutineDocumentation;

// The routine of the XERBLA that returns that hands its record over and clears it.
inline constexpr std::string_view kXerblaTakeName = "XERBLA_TAKE";
// Defined when the API unit is compiled, it leaves the length checks out.
inline constexpr std::string_view kNoLengthChecksSymbol = "NO_ARRAY_LENGTH_CHECKS";

// Whether the number of elements the argument needs is worked out from its documented
// dimension: an array argument, not a dummy procedure.
bool SizedByDocumentation(const ArgTable::Entry& entry, const UnitRoutine::Parameter& parameter);

// Notes on the routine, once its intents are known: each parameter's Fortran name, the
// number of elements each array argument needs (ArrayLength), and the routines it may call.
void NoteCallSafetyFacts(const ArgTable& args, const RoutineDocumentation& documentation, CalledRoutines calls,
                         UnitRoutine& routine);

// By place among the run's routines: whether a call of it may end in XERBLA. XERBLA itself
// does, and so does a routine that names it, or calls or references a routine that does, or
// calls a routine the run does not hold (it may).
std::vector<bool> RoutinesReachingXerbla(const std::vector<UnitRoutine>& routines);

// The parts of the API unit's text. "%s" stands before each System routine the texts call
// (see SystemQualifier in pascal_api_unit.cpp).
struct SafetyTexts {
  bool returningXerbla = false;  // the unit looks at XERBLA's record after the calls
  OutputTarget target = OutputTarget::Default;
  std::string_view libraryName;
  std::string_view system;
};
// The comment at the unit's top that tells what the routines check, and how to leave it out.
void AppendSafetyComment(std::string& out, const SafetyTexts& texts);
// ELapackError's declaration, in the interface.
void AppendSafetyInterface(std::string& out);
// The helpers the routines call, at the top of the implementation.
void AppendSafetyImplementation(std::string& out, const SafetyTexts& texts);

// A routine's length checks: one line per array argument whose length is known. names holds
// the Pascal name of each argument by its entry in the argument table ("" for the result of a
// function); routine is the Fortran name.
void AppendLengthChecks(std::string& out, const UnitRoutine& routine, const std::vector<std::string_view>& names,
                        std::string_view system);
// The Pascal expression of a number of elements: the product of the extents, 0 when one of
// them is 0 or less.
std::string CountExpression(const std::vector<ExtentNode>& extents, const std::vector<std::string>& names);

// Local variable, and the lines before and after the call, that mask the floating-point
// exceptions during it and restore the caller's state after it, also when it raises (an
// exception raised from a callback inside the call). The state is restored before the
// exception goes on, not in a finally: on Windows the unwinding to the handler that catches
// it loads MXCSR as it was where it was raised, masked.
inline constexpr std::string_view kFloatingPointLocal = "  __FloatingPoint: __TFloatingPoint;\r\n";
inline constexpr std::string_view kBeforeCall = "  __MaskFloatingPoint(__FloatingPoint);\r\n  try\r\n  ";
inline constexpr std::string_view kAfterCall =
    "  except\r\n    __RestoreFloatingPoint(__FloatingPoint);\r\n    raise;\r\n  end;\r\n"
    "  __RestoreFloatingPoint(__FloatingPoint);\r\n";
// The line after the call that raises ELapackError when XERBLA has kept a record.
void AppendXerblaCheck(std::string& out, const UnitRoutine& routine);

}  // namespace brimtal
