// The Windows build of the batch program, run under Wine, against the Linux build: the same
// result text, error lines, exit status and rewritten files from the same sources, CR LF
// sources included, and a repeated run that changes nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "helpers/program.h"
#include "helpers/temp_folder.h"
#include "helpers/wine.h"

namespace brimtal {
namespace {

using testing::CopyTree;
using testing::ProgramResult;
using testing::ReadBytes;
using testing::RunProgram;
using testing::RunUnderWine;
using testing::TempFolder;
using testing::TreeSnapshot;
using testing::WriteBytes;

const std::string kLinuxProgram = BRIMTAL_BINARY;
const std::string kSources = BRIMTAL_SOURCE_DIR;
const std::string kCorpus = BRIMTAL_LAPACK_CORPUS;

// Puts a carriage return before each line feed, so "A\nB" becomes "A\r\nB". The input must have
// bare line feeds; a CR LF already there would become CR CR LF.
std::string WithCrLf(const std::string& text) {
  std::string converted;
  for (char c : text) {
    if (c == '\n') converted += '\r';
    converted += c;
  }
  return converted;
}

// The examples, the e2e fixtures, and the fixtures again with CR LF line ends.
void MakeSources(const std::string& root) {
  CopyTree(kSources + "/examples/fortran", root + "/fortran");
  CopyTree(kSources + "/tests/e2e/fixtures", root + "/fixtures");
  // The converted copies go into one flat folder, next to the untouched fixtures.
  std::filesystem::create_directories(root + "/crlf");
  for (const auto& entry : std::filesystem::directory_iterator(kSources + "/tests/e2e/fixtures"))
    WriteBytes(root + "/crlf/" + entry.path().filename().string(), WithCrLf(ReadBytes(entry.path().string())));
}

// Runs each build in a folder of its own holding the same sources. Each program is started inside
// its folder, so relative patterns give the same printed paths and the outputs can be compared
// directly.
class WindowsBatchProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string reason;
    windowsProgram = testing::WindowsProgram(reason);
    // An empty path means the Windows build cannot be run here. Skipping in SetUp also keeps the
    // test body from running.
    if (windowsProgram.empty()) GTEST_SKIP() << reason;
    MakeSources(linux.Path());
    MakeSources(windows.Path());
  }
  ProgramResult OnLinux(const std::vector<std::string>& args) { return RunProgram(kLinuxProgram, args, linux.Path()); }
  ProgramResult OnWindows(const std::vector<std::string>& args) {
    return RunUnderWine(windowsProgram, args, windows.Path());
  }
  void ExpectSameRun(const ProgramResult& onLinux, const ProgramResult& onWindows) {
    EXPECT_EQ(onWindows.exitStatus, onLinux.exitStatus);
    EXPECT_EQ(onWindows.err, onLinux.err);
    // Compared as a plain truth value: EXPECT_EQ would print both whole texts on a difference, and
    // these can be very long.
    EXPECT_TRUE(onWindows.out == onLinux.out) << "the result texts differ";
    EXPECT_TRUE(TreeSnapshot(windows.Path()) == TreeSnapshot(linux.Path())) << "the rewritten files differ";
  }
  std::string windowsProgram;
  TempFolder linux, windows;
};

TEST_F(WindowsBatchProgram, SameResultsAsLinuxAndARepeatedRunIsStable) {
  // "\" separates folders for both builds, and the result shows each folder as written.
  const std::vector<std::string> args = {"fortran/*.f", "fixtures\\*.f", "crlf/*.f"};
  const ProgramResult onLinux = OnLinux(args);
  const ProgramResult onWindows = OnWindows(args);
  ExpectSameRun(onLinux, onWindows);
  EXPECT_EQ(onWindows.exitStatus, 1);  // the one header the tool rejects
  size_t fixtures = 0;
  // Adds 1 for a regular file and 0 for anything else. The fixtures are converted twice, as they
  // are and with CR LF, beside the four examples: 10 fixtures would give 4 + 20 = 24 files.
  for (const auto& entry : std::filesystem::directory_iterator(kSources + "/tests/e2e/fixtures")) fixtures += entry.is_regular_file();
  EXPECT_EQ(onWindows.err, "fortran/rcount.f : RECURSIVE SUBROUTINE RCOUNT( N, TOTAL )\nFin - " +
                               std::to_string(4 + 2 * fixtures) + " fichiers trait\xC3\xA9s\n");
  EXPECT_NE(onWindows.out.find("// FICHIERS DE : fixtures\\\r\n"), std::string::npos);
  const std::string crlfSource = ReadBytes(windows / "crlf/dsumlx.f");
  EXPECT_EQ(crlfSource.rfind("c<ajout VORK>\n", 0), 0u);  // converted whole, its own CR LF kept after the block
  EXPECT_NE(crlfSource.find("\r\n"), std::string::npos);

  // The second run starts from files the first has rewritten, so equal snapshots show that a
  // converted source is not converted again.
  const std::string afterFirst = TreeSnapshot(windows.Path());
  const ProgramResult again = OnWindows(args);
  EXPECT_EQ(again.exitStatus, onWindows.exitStatus);
  EXPECT_EQ(again.err, onWindows.err);
  EXPECT_TRUE(again.out == onWindows.out) << "the result text changed on the second run";
  EXPECT_TRUE(TreeSnapshot(windows.Path()) == afterFirst) << "the sources changed on the second run";
}

TEST_F(WindowsBatchProgram, FileErrorsEndTheRunAsOnLinux) {
  for (const TempFolder* folder : {&linux, &windows})
    std::filesystem::permissions(*folder / "fortran/vscale.f", std::filesystem::perms(0444));
  // result.txt is written inside the compared folder, so whether it exists, and what it holds, has
  // to match between the two builds as well.
  const std::vector<std::string> readOnly = {"--target", "gnu", "--output", "result.txt", "fortran/*.f"};
  const ProgramResult stopped = OnWindows(readOnly);
  ExpectSameRun(OnLinux(readOnly), stopped);
  // Status 3 is a file error that ended the run, while 1 above was a finished run with a rejected
  // header. No closing line with the file count follows.
  EXPECT_EQ(stopped.exitStatus, 3);
  EXPECT_EQ(stopped.err, "fortran/rcount.f : RECURSIVE SUBROUTINE RCOUNT( N, TOTAL )\n"
                         "brimtal: fortran/vscale.f: Permission denied\n");

  // A folder already bearing the output's name makes the result impossible to write, even in a dry
  // run that leaves the sources alone.
  for (const TempFolder* folder : {&linux, &windows}) folder->MakeFolder("out.txt");
  const std::vector<std::string> outputIsAFolder = {"--dry-run", "--output", "out.txt", "fixtures/*.f"};
  const ProgramResult unwritable = OnWindows(outputIsAFolder);
  ExpectSameRun(OnLinux(outputIsAFolder), unwritable);
  EXPECT_EQ(unwritable.exitStatus, 3);
  EXPECT_EQ(unwritable.err, "brimtal: out.txt: Is a directory\n");
}

TEST_F(WindowsBatchProgram, DriveLetterPatternsShowAsTheUserWroteThem) {
  // The pattern is an absolute path with a drive letter and backslashes, which the messages must
  // repeat unchanged.
  const std::string folder = testing::WindowsForm(windows / "fortran") + "\\";
  const ProgramResult onWindows = OnWindows({"--dry-run", folder + "*.f"});
  EXPECT_EQ(onWindows.err, folder + "rcount.f : RECURSIVE SUBROUTINE RCOUNT( N, TOTAL )\nFin - 4 fichiers trait\xC3\xA9s\n");
  // The same text as Linux's over the same files, but for the folder as written.
  const std::string linuxFolder = linux / "fortran/";
  std::string expected = OnLinux({"--dry-run", linuxFolder + "*.f"}).out;
  // Checked first because replace throws when given npos. Only the first occurrence is swapped, so
  // the comparison also requires that the folder stands in the text just once.
  ASSERT_NE(expected.find(linuxFolder), std::string::npos);
  expected.replace(expected.find(linuxFolder), linuxFolder.size(), folder);
  EXPECT_TRUE(onWindows.out == expected) << onWindows.out.substr(0, 300);
}

TEST_F(WindowsBatchProgram, LapackTreeAsOnLinux) {
  // The LAPACK tree is optional, so its absence skips this test rather than failing it.
  if (!std::filesystem::is_directory(kCorpus + "/SRC"))
    GTEST_SKIP() << "no LAPACK tree at " << kCorpus << " (the shared corpus is not beside this checkout)";
  CopyTree(kCorpus, linux / "lapack");
  CopyTree(kCorpus, windows / "lapack");
  const std::vector<std::string> patterns = {"lapack/BLAS/SRC/*.f", "lapack\\SRC\\*.f", "lapack/INSTALL/*.f"};
  const ProgramResult onWindows = OnWindows(patterns);
  ExpectSameRun(OnLinux(patterns), onWindows);
  // The closing line is the whole error output: no header in these folders is rejected.
  EXPECT_EQ(onWindows.err, "Fin - 1517 fichiers trait\xC3\xA9s\n");
  const std::string afterFirst = TreeSnapshot(windows / "lapack");
  const ProgramResult again = OnWindows(patterns);
  EXPECT_TRUE(again.out == onWindows.out) << "the result text changed on the second run";
  EXPECT_TRUE(TreeSnapshot(windows / "lapack") == afterFirst) << "the sources changed on the second run";
}

}  // namespace
}  // namespace brimtal
