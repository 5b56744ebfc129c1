// What a routine's comment lines say about it, in the forms LAPACK and BLAS write: which
// arguments are inputs or outputs, and what the routine does. Read only for the API unit.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "converter/argument_intents.h"
#include "converter/source_form.h"

namespace brimtal {

struct RoutineDocumentation {
  // By upper-case argument name, from the first form that documents it: LAPACK 3.12's
  // "\param[in] N" lines, then LAPACK 3.1's "N  (input) INTEGER" lines, then the BLAS
  // sections "N  - INTEGER." whose text ends with "Unchanged on exit." (an input).
  std::unordered_map<std::string, ArgIntent> intents;
  // The routine's purpose in one sentence, as plain text (blanks collapsed, markup
  // removed, the source's bytes otherwise): the "\brief" text, or else the first sentence
  // of the Purpose paragraph. Empty when there is neither, or when the brief only names
  // the routine and no Purpose follows.
  std::string summary;
};

// Reads the comment lines of the text (from the file's start to the routine's END).
RoutineDocumentation ReadRoutineDocumentation(std::string_view text, SourceForm form, std::string_view routineName);

// What a LAPACK 3.1 argument line's bracket says: "input", "output", "input/output",
// "workspace", "workspace/output", "input or output", "external procedure"; false for
// any other text, which is no marker.
bool IntentOfMarker(std::string_view marker, ArgIntent& intent);

}  // namespace brimtal
