// A quick look at a routine's statement lines for the routines it may call, so that the run can
// tell which routines may end up in a given one (XERBLA). Read only for the API unit.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "converter/fortran/source_form.h"

namespace brimtal {

class ArgTable;

struct CalledRoutines {
  // Names after CALL and in EXTERNAL statements: routines for sure (upper case, sorted, once).
  std::vector<std::string> called;
  // Names that stand before a bracket: a function's, or an array's, which a caller that knows
  // the run's routines tells apart.
  std::vector<std::string> beforeBracket;
};

// The routine's own arguments are left out: a dummy procedure is the caller's routine.
class CallLook {
 public:
  explicit CallLook(const ArgTable& args) : args_(args) {}

  // A line that is no comment line, without its LF.
  void StatementLine(std::string_view line, SourceForm form);
  CalledRoutines Finish();

 private:
  void BeforeBracket(std::string_view text, size_t calledEnd);
  void Name(std::string_view name, bool beforeBracket);

  const ArgTable& args_;
  CalledRoutines names_;
  bool external_ = false;   // the statement is an EXTERNAL statement
  bool afterCall_ = false;  // the word before was CALL
  bool continues_ = false;  // free form: the line before ended with "&"
  char quote_ = 0;          // a quoted text goes on over the line's end
};

}  // namespace brimtal
