/*
 * Chooses the form by extension alone, never by content: upper-casing lets ".f90" match ".F90",
 * while ".f" or no extension gives fixed.
 */
#include "converter/fortran/source_form.h"

#include "support/file_part.h"
#include "support/text_utils.h"

namespace brimtal {

SourceForm SourceFormOf(std::string_view path) {
  const std::string extension = UpperCase(FilePart(path, kPartExtension));
  for (std::string_view free : {".F90", ".F95", ".F03", ".F08"})
    if (extension == free) return SourceForm::Free;
  return SourceForm::Fixed;
}

}  // namespace brimtal
