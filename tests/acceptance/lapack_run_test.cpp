// The whole shared LAPACK 3.1 tree, converted twice on a temporary copy.
#include <gtest/gtest.h>

#include <filesystem>

#include "helpers/program.h"
#include "helpers/temp_folder.h"

namespace brimtal {
namespace {

using testing::ProgramResult;
using testing::RunProgram;
using testing::TreeSnapshot;

const std::string kProgram = BRIMTAL_BINARY;
const std::string kCorpus = BRIMTAL_LAPACK_CORPUS;

// Both runs use the same working folder, so the second one reads the sources the first has
// rewritten.
TEST(LapackTree, ConvertsEveryFileAndARepeatedRunIsStable) {
  if (!std::filesystem::is_directory(kCorpus + "/SRC"))
    GTEST_SKIP() << "no LAPACK tree at " << kCorpus << " (the shared corpus is not beside this checkout)";
  testing::TempFolder folder;
  // The program rewrites its sources in place, so it works on a copy and the shared corpus stays
  // as it is.
  testing::CopyTree(kCorpus, folder / "lapack");
  const std::vector<std::string> patterns = {"lapack/BLAS/SRC/*.f", "lapack/SRC/*.f", "lapack/INSTALL/*.f"};

  ProgramResult first = RunProgram(kProgram, patterns, folder.Path());
  EXPECT_EQ(first.exitStatus, 0);
  EXPECT_EQ(first.err, "Fin - 1517 fichiers trait\xC3\xA9s\n");
  const std::string afterFirst = TreeSnapshot(folder / "lapack");

  ProgramResult second = RunProgram(kProgram, patterns, folder.Path());
  EXPECT_EQ(second.exitStatus, 0);
  EXPECT_EQ(second.err, first.err);
  // Comparing inside EXPECT_TRUE keeps a failure from printing two whole result texts.
  EXPECT_TRUE(second.out == first.out) << "the result text changed on the second run";
  EXPECT_TRUE(TreeSnapshot(folder / "lapack") == afterFirst) << "the sources changed on the second run";

  // Every source starts with exactly one block.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder / "lapack")) {
    if (entry.path().extension() != ".f") continue;
    const std::string text = testing::ReadBytes(entry.path().string());
    // With start position 0, rfind can match only at the very beginning of the text.
    EXPECT_EQ(text.rfind("c<ajout VORK>\n", 0), 0u) << entry.path();
    // Searching from position 1 skips the opening marker, so a second run that added another block
    // would be found here.
    EXPECT_EQ(text.find("c<ajout VORK>\n", 1), std::string::npos) << entry.path();
  }
}

}  // namespace
}  // namespace brimtal
