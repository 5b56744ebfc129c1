// What a routine's statements do with its dummy arguments: the ones they give a value to,
// whole or in part, and the procedures they hand them to as actual arguments. Whether a
// procedure of the library may change what it is handed is known only once every routine
// of the run is read (see run_inputs.h). Read only for the API unit.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "converter/fortran/argument_intents.h"
#include "converter/fortran/source_form.h"

namespace brimtal {

class ArgTable;

// An argument handed as an actual argument (itself, an element, a substring) to a procedure
// that the routine names: a routine of the run, or one outside it.
struct ArgumentPassing {
  size_t argument = 0;    // the entry of the routine's argument table
  std::string procedure;  // upper case
  size_t position = 0;    // among the actual arguments, from 0
  std::string keyword;    // "N" of "CALL P( N = K )"; position then counts nothing
};

struct ArgumentUses {
  // By entry of the argument table.
  std::vector<ArgIntent> declared;  // an INTENT attribute or statement; Unknown without one
  // The statements give it a value, whole or in part: an assignment, a DO variable (of an
  // implied DO loop too), a READ, a specifier that returns a value, an internal WRITE.
  std::vector<bool> assigned;
  // Handed to a dummy procedure, which the caller's code supplies and may write it.
  std::vector<bool> toDummyProcedure;
  std::vector<ArgumentPassing> passings;
  size_t routineEnd = 0;  // where the text after the routine's END statement begins
};

// Takes a routine's statements one by one, upper case as the reader yields them, from the
// one after its header on. The argument table must be typed: its arrays, CHARACTER arguments
// and dummy procedures tell an element or a call from a call of a routine.
class ArgumentUseReader {
 public:
  // everyStatement: each executable statement is looked into, even one where no argument
  // stands where it could be given a value or handed on (for tests: both ways must agree).
  explicit ArgumentUseReader(const ArgTable& args, bool everyStatement = false);

  // False for the routine's END statement, after which nothing is read.
  bool Statement(std::string_view statement);
  ArgumentUses Finish();

 private:
  void Specification(std::string_view text);
  void Executable(std::string_view text);
  bool Declaration(std::string_view text);
  void Expressions(std::string_view text, std::string_view ownDummies = {});
  void Call(std::string_view procedure, std::string_view actuals, bool dummyProcedure,
            std::string_view ownDummies = {});
  void Assigned(std::string_view name);
  int Argument(std::string_view name) const;
  bool IsLocalArray(std::string_view name) const;
  bool MayMatter(std::string_view text) const;

  const ArgTable& args_;
  const bool everyStatement_;
  ArgumentUses uses_;
  std::vector<std::string> arrays_, externals_, intrinsics_, statementFunctions_;
  bool executable_ = false;
  int interfaceDepth_ = 0;  // inside INTERFACE blocks, whose END statements are not the routine's
  int containedDepth_ = 0;  // inside routines after CONTAINS
  bool contains_ = false;
};

// Reads the routine whose header is the text's first statement, up to its END statement: a
// fixed-form text with a StatementWalk, looking into the statements where an argument stands
// where it could be given a value or handed on; everyStatement reads with the StatementReader
// and looks into every statement (for tests: both ways must agree).
ArgumentUses ReadArgumentUses(std::string_view text, SourceForm form, const ArgTable& args, bool everyStatement = false);

}  // namespace brimtal
