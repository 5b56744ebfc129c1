// The batch program run over a copy of the examples, as a script calls it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helpers/program.h"
#include "helpers/temp_folder.h"

namespace brimtal::testing {

inline const std::string kProgram = BRIMTAL_BINARY;
inline const std::string kExamples = std::string(BRIMTAL_SOURCE_DIR) + "/examples/fortran";
inline const std::string kErrorLine = "fortran/rcount.f : RECURSIVE SUBROUTINE RCOUNT( N, TOTAL )\n";
inline const std::string kFinal = "Fin - 4 fichiers trait\xC3\xA9s\n";

class BrimtalCli : public ::testing::Test {
 protected:
  void SetUp() override { CopyTree(kExamples, folder / "fortran"); }
  ProgramResult Run(const std::vector<std::string>& args) { return RunProgram(kProgram, args, folder.Path()); }
  TempFolder folder;
};

}  // namespace brimtal::testing
