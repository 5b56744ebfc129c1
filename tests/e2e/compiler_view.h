// gfortran's own view of each routine's interface (read from the dump that
// "gfortran -fsyntax-only -fdump-fortran-original" prints for the untouched source), the
// Pascal types that view calls for with the GNU target, and a comparison with the external
// declarations of a result text.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace brimtal::testing {

struct ExpectedParameter {
  std::string name;    // upper case
  std::string type;    // the Pascal type; "char*" stands for any character type
  bool byValue = false;   // a dummy procedure: the routine's address
  bool character = false;  // passes a hidden length
};

struct CompilerRoutine {
  std::string name;  // upper case
  bool isFunction = false;
  std::vector<ExpectedParameter> parameters;  // RESULT_ first for a function
};

// Every routine of the dump that has a formal argument list, by upper-case name.
std::map<std::string, CompilerRoutine> ReadCompilerView(const std::string& dump);

struct DeclarationCheck {
  int routines = 0;    // routines compared
  int arguments = 0;   // parameters compared
  std::vector<std::string> mismatches;  // one line per wrong routine or parameter
};

// Compares every external declaration of the result text (GNU target: "name 'dscal_'",
// "name 'func_dnrm2_'") with the compiler's routine of that symbol.
DeclarationCheck CompareWithCompiler(const std::string& resultText, const std::map<std::string, CompilerRoutine>& view);

}  // namespace brimtal::testing
