/*
 * Checks how a path is cut into drive, folder, bare name and extension, and where the folder part
 * of a search pattern ends. One table gives each path with its six expected parts, and in its rows
 * drive plus folder make the combined part, bare name plus extension the file name. The paths are
 * only text here: the tests create no files for them.
 */
#include "support/file_part.h"

#include <gtest/gtest.h>

#include <vector>

namespace brimtal {
namespace {

TEST(FilePart, GivesEachPartOfAPath) {
  struct Case {
    std::string path;
    std::string drive, folder, bare, extension, fileName, driveAndFolder;
  };
  // The extension starts at the last dot, so "a.b.f" gives "a.b" and ".f". A server with its share
  // stands as the drive. A closing separator is passed over: "C:\DEV\SRC\" gives the folder
  // "\DEV\" and the name "SRC".
  const std::vector<Case> cases = {
      {"C:\\DEV\\SRC\\dgemm.f", "C:", "\\DEV\\SRC\\", "dgemm", ".f", "dgemm.f", "C:\\DEV\\SRC\\"},
      {"dgemm.f", "", "", "dgemm", ".f", "dgemm.f", ""},
      {"dgemm", "", "", "dgemm", "", "dgemm", ""},
      {"a.b.f", "", "", "a.b", ".f", "a.b.f", ""},
      {".f", "", "", "", ".f", ".f", ""},
      {"C:\\DEV\\SRC\\", "C:", "\\DEV\\", "SRC", "", "SRC", "C:\\DEV\\"},
      {"\\\\srv\\share\\d\\x.f", "\\\\srv\\share", "\\d\\", "x", ".f", "x.f", "\\\\srv\\share\\d\\"},
      {"\\\\srv\\share", "\\\\srv\\share", "", "", "", "", "\\\\srv\\share"},
      {"/home/u/lapack/SRC/dgesv.f", "", "/home/u/lapack/SRC/", "dgesv", ".f", "dgesv.f", "/home/u/lapack/SRC/"},
      {"src/mixed\\name.F", "", "src/mixed\\", "name", ".F", "name.F", "src/mixed\\"},
      {"C:name.f", "C:", "", "name", ".f", "name.f", "C:"},
      {"", "", "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FilePart(c.path, kPartDrive), c.drive) << c.path;
    EXPECT_EQ(FilePart(c.path, kPartFolder), c.folder) << c.path;
    EXPECT_EQ(FilePart(c.path, kPartBareName), c.bare) << c.path;
    EXPECT_EQ(FilePart(c.path, kPartExtension), c.extension) << c.path;
    EXPECT_EQ(FilePart(c.path, kPartFileName), c.fileName) << c.path;
    EXPECT_EQ(FilePart(c.path, kPartDriveAndFolder), c.driveAndFolder) << c.path;
  }
}

// A kind outside the known ones, here 6 and -1, writes nothing, so the caller still sees the
// former value.
TEST(FilePart, OtherKindLeavesTheResultAlone) {
  std::string result = "kept";
  FilePart("C:\\x.f", 6, result);
  EXPECT_EQ(result, "kept");
  FilePart("C:\\x.f", -1, result);
  EXPECT_EQ(result, "kept");
}

// The separator or colon stays in the result, so a file name can be appended directly.
TEST(PatternFolder, EndsAtTheLastSeparatorOrColon) {
  EXPECT_EQ(PatternFolder("C:\\DEV\\FORTRAN\\lapack_3.1.1\\SRC\\*.f"), "C:\\DEV\\FORTRAN\\lapack_3.1.1\\SRC\\");
  EXPECT_EQ(PatternFolder("../lapack/SRC/*.f"), "../lapack/SRC/");
  EXPECT_EQ(PatternFolder("C:*.f"), "C:");
  EXPECT_EQ(PatternFolder("*.f"), "");
}

}  // namespace
}  // namespace brimtal
