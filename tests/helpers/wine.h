// Runs the Windows build's programs under Wine, in the Wine prefix of that build, so that a
// Linux test can compare them with the Linux build.
#pragma once

#include <string>
#include <vector>

#include "helpers/program.h"

namespace brimtal::testing {

// The cross-built brimtal.exe, or empty with the reason when there is none (a test then skips).
std::string WindowsProgram(std::string& reasonMissing);

// Runs a Windows program (a path on this system) under Wine. A Wine server is kept while the
// test programs run: without it each run would wait for a server to start, then to linger and stop.
ProgramResult RunUnderWine(const std::string& program, const std::vector<std::string>& args,
                           const std::string& workingFolder);

// The folder as a Windows program names it: "Z:" and backslashes (Wine's drive for "/").
std::string WindowsForm(const std::string& path);

}  // namespace brimtal::testing
