// The listing of a pattern as the run gets it: names separated by CR LF.
#pragma once

#include <string>

#include "support/file_listing.h"

namespace brimtal::testing {

inline std::string Listed(const std::string& pattern, int attributes = 0, bool requireAll = false) {
  std::string text;
  ListFilesText(pattern, attributes, requireAll, text);
  return text;
}

}  // namespace brimtal::testing
