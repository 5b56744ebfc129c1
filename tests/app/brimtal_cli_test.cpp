// The batch program as a script calls it: options, streams and exit status.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

#include "helpers/program.h"
#include "helpers/temp_folder.h"

namespace brimtal {
namespace {

using testing::CopyTree;
using testing::ProgramResult;
using testing::RunProgram;
using testing::TempFolder;
using testing::TreeSnapshot;

const std::string kProgram = BRIMTAL_BINARY;
const std::string kExamples = std::string(BRIMTAL_SOURCE_DIR) + "/examples/fortran";
const std::string kErrorLine = "fortran/rcount.f : RECURSIVE SUBROUTINE RCOUNT( N, TOTAL )\n";
const std::string kFinal = "Fin - 4 fichiers trait\xC3\xA9s\n";

class BrimtalCli : public ::testing::Test {
 protected:
  void SetUp() override { CopyTree(kExamples, folder / "fortran"); }
  ProgramResult Run(const std::vector<std::string>& args) { return RunProgram(kProgram, args, folder.Path()); }
  TempFolder folder;
};

TEST_F(BrimtalCli, BadUsageExitsWithTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {{}, "no pattern given"},
      {{"--bogus", "x/*.f"}, "--bogus"},
      {{"--target", "msvc", "x/*.f"}, "msvc"},
      {{"--patterns-file", "patterns.txt", "x/*.f"}, "excludes"},
      {{"--patterns-file", "missing.txt"}, "missing.txt"},
      {{"--output"}, "--output"},
      {{"--unit", "my-lapack.pas", "x/*.f"}, "my-lapack.pas"},
  };
  folder.Write("patterns.txt", "x/*.f\n");
  for (const Case& c : cases) {
    ProgramResult result = Run(c.args);
    EXPECT_EQ(result.exitStatus, 2) << c.reason;
    EXPECT_EQ(result.out, "") << c.reason;
    EXPECT_EQ(result.err.rfind("brimtal: ", 0), 0u) << result.err;
    const std::string firstLine = result.err.substr(0, result.err.find('\n'));
    EXPECT_NE(firstLine.find(c.reason), std::string::npos) << firstLine;
    EXPECT_NE(result.err.find("Usage:"), std::string::npos) << c.reason;
  }
  EXPECT_EQ(TreeSnapshot(folder / "fortran"), TreeSnapshot(kExamples));
}

TEST_F(BrimtalCli, HelpAndVersion) {
  ProgramResult help = Run({"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_NE(help.out.find("--dry-run"), std::string::npos);
  EXPECT_NE(help.out.find("--patterns-file"), std::string::npos);
  ProgramResult version = Run({"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_EQ(version.out, "brimtal " BRIMTAL_VERSION "\n");
}

TEST_F(BrimtalCli, ResultOnStandardOutputMessagesOnStandardError) {
  ProgramResult result = Run({"fortran/*.f"});
  EXPECT_EQ(result.exitStatus, 1);  // complete, with one error line
  EXPECT_EQ(result.err, kErrorLine + kFinal);
  EXPECT_EQ(result.out.rfind("Liste des types tableaux \xE0 cr\xE9" "er :\r\n;arydouble;\r\n", 0), 0u);
  EXPECT_NE(result.out.find("procedure VSCALE(var N:integer;var ALPHA:double;var X:arydouble;var INCX:integer);"
                            "cdecl; external 'lapacklib.dll';\r\n"),
            std::string::npos);
  EXPECT_EQ(folder.Read("fortran/vscale.f").rfind("c<ajout VORK>\ncDEC$ ATTRIBUTES  DLLEXPORT :: VSCALE\n", 0), 0u);
  EXPECT_EQ(folder.Read("fortran/rcount.f"), testing::ReadBytes(kExamples + "/rcount.f"));

  ProgramResult quiet = Run({"--quiet", "--stop", "vsum", "fortran/vscale.f", "fortran/vsum.f"});
  EXPECT_EQ(quiet.exitStatus, 0);
  EXPECT_EQ(quiet.err, "trouv\xC3\xA9\n");
}

TEST_F(BrimtalCli, OutputFileHoldsTheSameBytes) {
  TempFolder other;
  CopyTree(kExamples, other / "fortran");
  ProgramResult toStdout = RunProgram(kProgram, {"fortran/*.f"}, other.Path());
  ProgramResult toFile = Run({"--output", "result.txt", "fortran/*.f"});
  EXPECT_EQ(toFile.exitStatus, 1);
  EXPECT_EQ(toFile.out, "");
  EXPECT_EQ(folder.Read("result.txt"), toStdout.out);
}

TEST_F(BrimtalCli, UnitBesideAnUnchangedResultText) {
  TempFolder other;
  CopyTree(kExamples, other / "fortran");
  ProgramResult plain = RunProgram(kProgram, {"fortran/*.f"}, other.Path());
  ProgramResult withUnit = Run({"--unit", "lapack.pas", "fortran/*.f"});
  EXPECT_EQ(withUnit.exitStatus, plain.exitStatus);
  EXPECT_EQ(withUnit.out, plain.out);
  EXPECT_EQ(withUnit.err, plain.err);
  const std::string unit = folder.Read("lapack.pas");
  EXPECT_EQ(unit.rfind("unit lapack;\r\n", 0), 0u);
  EXPECT_NE(unit.find("procedure VSCALE("), std::string::npos);
  EXPECT_EQ(unit.substr(unit.size() - 6), "end.\r\n");

  folder.MakeFolder("taken.pas");
  ProgramResult unwritable = Run({"--unit", "taken.pas", "fortran/*.f"});
  EXPECT_EQ(unwritable.exitStatus, 3);
  EXPECT_EQ(unwritable.out, "");
  EXPECT_EQ(unwritable.err.substr(unwritable.err.find("brimtal: ")), "brimtal: taken.pas: Is a directory\n");
}

TEST_F(BrimtalCli, DryRunChangesNoByteAndSaysTheSame) {
  TempFolder other;
  CopyTree(kExamples, other / "fortran");
  const std::string before = TreeSnapshot(folder / "fortran");
  ProgramResult dry = Run({"--dry-run", "--stop", "CHKOPT", "fortran/*.f"});
  EXPECT_EQ(TreeSnapshot(folder / "fortran"), before);
  ProgramResult real = RunProgram(kProgram, {"--stop", "CHKOPT", "fortran/*.f"}, other.Path());
  EXPECT_EQ(dry.exitStatus, real.exitStatus);
  EXPECT_EQ(dry.out, real.out);
  EXPECT_EQ(dry.err, real.err);
  EXPECT_NE(TreeSnapshot(other / "fortran"), before);
}

// Each file's inode and modification time: a rewrite renames a new file over the old one.
std::map<std::string, std::pair<ino_t, struct timespec>> FileIdentities(const std::string& folder) {
  std::map<std::string, std::pair<ino_t, struct timespec>> identities;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    struct stat status {};
    stat(entry.path().c_str(), &status);
    identities[entry.path().filename()] = {status.st_ino, status.st_mtim};
  }
  return identities;
}

TEST_F(BrimtalCli, RepeatedRunLeavesEveryFileAsItIs) {
  ProgramResult first = Run({"fortran/*.f"});
  const auto before = FileIdentities(folder / "fortran");
  const std::string bytes = TreeSnapshot(folder / "fortran");
  ProgramResult second = Run({"fortran/*.f"});
  EXPECT_EQ(second.exitStatus, first.exitStatus);
  EXPECT_EQ(second.err, first.err);  // every file still counts as converted
  EXPECT_EQ(second.out, first.out);
  EXPECT_EQ(TreeSnapshot(folder / "fortran"), bytes);
  const auto after = FileIdentities(folder / "fortran");
  ASSERT_EQ(after.size(), before.size());
  for (const auto& [name, identity] : before) {
    EXPECT_EQ(after.at(name).first, identity.first) << name << " was replaced";
    EXPECT_EQ(after.at(name).second.tv_sec, identity.second.tv_sec) << name;
    EXPECT_EQ(after.at(name).second.tv_nsec, identity.second.tv_nsec) << name;
  }
}

TEST_F(BrimtalCli, PatternsFileLinesAndTheFirstBlankLine) {
  folder.Write("patterns.txt", "  fortran/vs*.f \r\nfortran/chkopt.f\n\nfortran/rcount.f\n");
  ProgramResult result = Run({"--patterns-file", "patterns.txt"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, "Fin - 3 fichiers trait\xC3\xA9s\n");
  ProgramResult blankArgument = Run({"fortran/vs*.f", "fortran/chkopt.f", " ", "fortran/rcount.f"});
  EXPECT_EQ(blankArgument.out, result.out);
}

TEST_F(BrimtalCli, FileErrorEndsTheRunWithThree) {
  // The sources are converted in name order: chkopt, rcount (rejected), vscale, vsum.
  chmod((folder / "fortran/vscale.f").c_str(), 0444);
  const std::string vsumBefore = folder.Read("fortran/vsum.f");
  ProgramResult result = Run({"--output", "result.txt", "fortran/*.f"});
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_EQ(result.err, kErrorLine + "brimtal: fortran/vscale.f: Permission denied\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(folder.Listing().find("result.txt"), std::string::npos);
  EXPECT_EQ(folder.Read("fortran/chkopt.f").rfind("c<ajout VORK>\n", 0), 0u);
  EXPECT_EQ(folder.Read("fortran/vscale.f"), testing::ReadBytes(kExamples + "/vscale.f"));
  EXPECT_EQ(folder.Read("fortran/vsum.f"), vsumBefore);
}

TEST_F(BrimtalCli, UnwritableOutputExitsWithThree) {
  folder.MakeFolder("out.txt");
  ProgramResult result = Run({"--output", "out.txt", "fortran/vsum.f"});
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_EQ(result.err, "brimtal: out.txt: Is a directory\n");
  EXPECT_EQ(folder.Read("fortran/vsum.f").rfind("c<ajout VORK>\n", 0), 0u);  // already rewritten, and whole
}

TEST_F(BrimtalCli, ProgressLineOnTerminalsOfEveryWidth) {
  // A terminal of 1 to 3 columns once ended the run with a file-error status.
  for (int columns : {0, 1, 2, 3, 4, 80}) {
    const std::string command = "stty cols " + std::to_string(columns) + " && '" + kProgram +
                                "' --dry-run --output result.txt 'fortran/*.f'";
    ProgramResult onTerminal = RunProgram("/usr/bin/script", {"-qec", command, "/dev/null"}, folder.Path());
    EXPECT_EQ(onTerminal.exitStatus, 1) << columns << " columns: " << onTerminal.out;
    EXPECT_NE(onTerminal.out.find("Fin - 4 fichiers"), std::string::npos) << columns << " columns";
  }
}

TEST_F(BrimtalCli, GnuTargetAndLibraryName) {
  ProgramResult result = Run({"--target", "gnu", "--library", "mylapack", "fortran/vscale.f"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_NE(result.out.find("cdecl; external 'mylapack' name 'vscale_';"), std::string::npos);
}

}  // namespace
}  // namespace brimtal
