/*
 * Maps a target to the library's default file name, and an entry name to its exported symbol.
 */
#include "converter/pascal/output_target.h"

namespace brimtal {

std::string DefaultLibraryName(OutputTarget target) {
  return target == OutputTarget::Gnu ? "lapacklib" : "lapacklib.dll";
}

std::string LibrarySymbol(OutputTarget target, std::string_view entryName) {
  std::string symbol(entryName);
  if (target != OutputTarget::Gnu) return symbol;
  // Only ASCII capitals shift, whatever the locale: DGESV ends as dgesv_.
  for (char& c : symbol)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  symbol += '_';
  return symbol;
}

}  // namespace brimtal
