// Free Pascal's two Delphi modes: "delphi", where char is one byte as in Delphi 7, and
// "delphiunicode", where char is two bytes as in Delphi since 2009. The units the tool writes
// and the test programs name their mode themselves; a copy set to the other mode is what a
// Delphi 2009 compiler makes of them.
#pragma once

#include <string>
#include <vector>

namespace brimtal::testing {

inline const std::vector<std::string> kPascalModes = {"delphi", "delphiunicode"};

// The source with its mode switches, "{$MODE DELPHI}" in a unit the tool writes and
// "{$mode delphi}" in a test program, set to the mode.
inline std::string InPascalMode(std::string source, const std::string& mode) {
  for (const std::string& written : {std::string("{$MODE DELPHI}"), std::string("{$mode delphi}")}) {
    const size_t at = source.find(written);
    if (at != std::string::npos) source.replace(at, written.size(), "{$mode " + mode + "}");
  }
  return source;
}

}  // namespace brimtal::testing
