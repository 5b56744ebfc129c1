// A quick walk over the statements of a routine's body, from a position of its text to its
// END statement, for what makes a dummy argument a procedure: a CALL that names it, or its
// name standing before "(". It reads the text as the statement reader does (comment lines,
// columns past 72, quoted text, "!" comments, continuation lines) but builds a statement
// only where one could be a CALL or the END, so that a long body costs little.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace brimtal {

struct RoutineBodyUses {
  // Upper-case names looked for before "("; found[i] is set for names[i].
  std::vector<std::string_view> names;
  std::vector<bool> found;
  // Called with the routine each CALL statement names (upper case); may be empty.
  std::function<void(std::string_view)> onCall;
  // Walk every statement even when a first quick look shows that no name can be found
  // (for tests: both ways must give the same result).
  bool walkEveryStatement = false;
};

// Walks from the position to the END statement (included) or the end of the text. Without a
// CALL to report, a quick look at every "(" of the rest of the text comes first: where none
// can follow one of the names as the walk would read it, the walk is not needed.
void ScanRoutineBody(std::string_view text, size_t from, RoutineBodyUses& uses);

}  // namespace brimtal
