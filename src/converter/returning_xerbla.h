// The Fortran 77 source of a XERBLA that records the routine's name and the argument's position
// and returns, where LAPACK's stops the program, and of XERBLA_TAKE, which hands that record over
// and clears it: built into the library in place of LAPACK's XERBLA, it lets the API unit raise
// ELapackError for an illegal argument (see api_call_safety.h).
#pragma once

#include <string>

namespace brimtal {

// The source with its export block, as a run writes blocks into sources: the same for every
// target, since both write the same block. Lines end with LF.
std::string ReturningXerblaSource();

// Where the window puts it: beside the unit, "_xerbla.f" in place of the unit's extension
// ("out/lapack.pas" gives "out/lapack_xerbla.f").
std::string XerblaPathBeside(const std::string& unitPath);

}  // namespace brimtal
