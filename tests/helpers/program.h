// Runs a program and collects its exit status and both output streams.
#pragma once

#include <string>
#include <vector>

namespace brimtal::testing {

struct ProgramResult {
  int exitStatus = -1;
  std::string out, err;
};

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& workingFolder = std::string());

// Copies a folder tree (files made writable) into a new place.
void CopyTree(const std::string& from, const std::string& to);

// Every file under the folder with its bytes, one text, for comparing whole trees.
std::string TreeSnapshot(const std::string& folder);

}  // namespace brimtal::testing
