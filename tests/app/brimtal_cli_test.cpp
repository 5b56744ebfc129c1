// The batch program as a script calls it: options, streams and exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

#include "app/brimtal_cli_fixture.h"
#include "converter/returning_xerbla.h"

namespace brimtal {
namespace {

using testing::BrimtalCli;
using testing::kErrorLine;
using testing::kExamples;
using testing::kFinal;
using testing::kProgram;
using testing::CopyTree;
using testing::ProgramResult;
using testing::RunProgram;
using testing::TempFolder;
using testing::TreeSnapshot;

// Each case must be refused before any work: status 2, nothing on standard output, and a message
// that names the cause.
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
      {{"--api-unit", "lapack_api.pas", "x/*.f"}, "--api-unit needs --unit"},
      {{"--unit", "lapack.pas", "--api-unit", "api-lapack.pas", "x/*.f"}, "api-lapack.pas"},
      {{"--unit", "out/lapack.pas", "--api-unit", "LAPACK.pp", "x/*.f"}, "name the same unit: LAPACK"},
  };
  // The file exists so that the case giving both a patterns file and a pattern is refused for the
  // combination, not for a missing file. No case creates missing.txt.
  folder.Write("patterns.txt", "x/*.f\n");
  for (const Case& c : cases) {
    ProgramResult result = Run(c.args);
    EXPECT_EQ(result.exitStatus, 2) << c.reason;
    EXPECT_EQ(result.out, "") << c.reason;
    // rfind from position 0 tests the beginning only, here and in the tests below.
    EXPECT_EQ(result.err.rfind("brimtal: ", 0), 0u) << result.err;
    // The reason must stand in the first line, because the usage text that follows could itself
    // contain an option name such as --output.
    const std::string firstLine = result.err.substr(0, result.err.find('\n'));
    EXPECT_NE(firstLine.find(c.reason), std::string::npos) << firstLine;
    EXPECT_NE(result.err.find("Usage:"), std::string::npos) << c.reason;
  }
  // The examples folder the copy was made from serves as the untouched reference.
  EXPECT_EQ(TreeSnapshot(folder / "fortran"), TreeSnapshot(kExamples));
}

TEST_F(BrimtalCli, HelpAndVersion) {
  ProgramResult help = Run({"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_NE(help.out.find("--dry-run"), std::string::npos);
  EXPECT_NE(help.out.find("--patterns-file"), std::string::npos);
  ProgramResult version = Run({"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  // The three literals are joined at compile time, so BRIMTAL_VERSION has to be a string literal.
  EXPECT_EQ(version.out, "brimtal " BRIMTAL_VERSION "\n");
}

// Covers the split between the streams: the result text alone on one, error lines and the final
// count on the other.
TEST_F(BrimtalCli, ResultOnStandardOutputMessagesOnStandardError) {
  ProgramResult result = Run({"fortran/*.f"});
  EXPECT_EQ(result.exitStatus, 1);  // complete, with one error line
  // The rejected rcount.f gives the error line and still counts among the 4 files of the final
  // line.
  EXPECT_EQ(result.err, kErrorLine + kFinal);
  // The result text carries accents as single bytes (\xE0, \xE9) while the messages use UTF-8
  // (\xC3\xA9). The literal is split after \xE9 because the e of "er" is a hexadecimal digit and
  // would be read as part of the escape.
  EXPECT_EQ(result.out.rfind("Liste des types tableaux \xE0 cr\xE9" "er :\r\n;arydouble;\r\n", 0), 0u);
  EXPECT_NE(result.out.find("procedure VSCALE(var N:integer;var ALPHA:double;var X:arydouble;var INCX:integer);"
                            "cdecl; external 'lapacklib.dll';\r\n"),
            std::string::npos);
  // A converted source begins with the added block; a rejected one, checked next, keeps its bytes.
  EXPECT_EQ(folder.Read("fortran/vscale.f").rfind("c<ajout VORK>\ncDEC$ ATTRIBUTES  DLLEXPORT :: VSCALE\n", 0), 0u);
  EXPECT_EQ(folder.Read("fortran/rcount.f"), testing::ReadBytes(kExamples + "/rcount.f"));

  // The stop routine is found in the second file, so the run reports that on standard error in
  // place of the final count, even with --quiet.
  ProgramResult quiet = Run({"--quiet", "--stop", "vsum", "fortran/vscale.f", "fortran/vsum.f"});
  EXPECT_EQ(quiet.exitStatus, 0);
  EXPECT_EQ(quiet.err, "trouv\xC3\xA9\n");
}

TEST_F(BrimtalCli, OutputFileHoldsTheSameBytes) {
  // A run rewrites its sources, so the two runs being compared each start from a fresh copy of the
  // examples.
  TempFolder other;
  CopyTree(kExamples, other / "fortran");
  ProgramResult toStdout = RunProgram(kProgram, {"fortran/*.f"}, other.Path());
  ProgramResult toFile = Run({"--output", "result.txt", "fortran/*.f"});
  EXPECT_EQ(toFile.exitStatus, 1);
  // With --output nothing may be left on standard output; the result text goes to the file alone.
  EXPECT_EQ(toFile.out, "");
  EXPECT_EQ(folder.Read("result.txt"), toStdout.out);
}

// Asking for a unit must add a file and alter nothing else: status, result text and messages are
// compared with a run that has no --unit.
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
  // The ending "end." with CR and LF is 6 characters long, so this compares exactly the tail of
  // the unit.
  EXPECT_EQ(unit.substr(unit.size() - 6), "end.\r\n");

  // A folder bearing the unit's name makes writing the unit fail whatever the permissions are.
  folder.MakeFolder("taken.pas");
  ProgramResult unwritable = Run({"--unit", "taken.pas", "fortran/*.f"});
  EXPECT_EQ(unwritable.exitStatus, 3);
  EXPECT_EQ(unwritable.out, "");
  // The rcount.f error line comes earlier on standard error, so the comparison starts at the
  // program's own message.
  EXPECT_EQ(unwritable.err.substr(unwritable.err.find("brimtal: ")), "brimtal: taken.pas: Is a directory\n");
}

TEST_F(BrimtalCli, ApiUnitBesideAnUnchangedUnitAndResultText) {
  TempFolder other;
  CopyTree(kExamples, other / "fortran");
  // An input the routine assigns is declared var, and the run says so; so is one that the
  // routine hands to a routine of the run that may change it.
  folder.Write("fortran/vsum.f", "      SUBROUTINE VSUM(N, S)\n*  N  (input) INTEGER\n*  S  (output) DOUBLE PRECISION\n"
                                 "      INTEGER N\n      DOUBLE PRECISION S\n      S = N\n      N = 0\n      END\n");
  // VTOTAL never assigns K itself. It passes K to VSUM, which sets its N to 0, so K can change
  // through the call and has to be var as well.
  folder.Write("fortran/vtotal.f", "      SUBROUTINE VTOTAL(K, T)\n*  K  (input) INTEGER\n*  T  (output) DOUBLE PRECISION\n"
                                   "      INTEGER K\n      DOUBLE PRECISION T\n      CALL VSUM(K, T)\n      END\n");
  // Both folders need the same sources, otherwise the comparison with the plain run would show the
  // differing inputs.
  other.Write("fortran/vsum.f", folder.Read("fortran/vsum.f"));
  other.Write("fortran/vtotal.f", folder.Read("fortran/vtotal.f"));
  ProgramResult plain = RunProgram(kProgram, {"--unit", "lapack.pas", "fortran/*.f"}, other.Path());
  ProgramResult withApi = Run({"--unit", "lapack.pas", "--api-unit", "lapack_api.pas", "fortran/*.f"});
  EXPECT_EQ(withApi.exitStatus, plain.exitStatus);
  EXPECT_EQ(withApi.out, plain.out);
  // The messages are spelled out rather than compared with the plain run, since the two notes
  // belong to the API unit. The count is 5: vsum.f replaces an example and vtotal.f is new.
  EXPECT_EQ(withApi.err, kErrorLine + "VSUM : N document\xC3\xA9 en entr\xC3\xA9" "e mais affect\xC3\xA9 par la routine, pass\xC3\xA9"
                                      " en var (fortran/vsum.f)\n"
                                      "VTOTAL : K document\xC3\xA9 en entr\xC3\xA9" "e mais transmis \xC3\xA0 VSUM qui peut le "
                                      "modifier, pass\xC3\xA9 en var (fortran/vtotal.f)\n"
                                      "Fin - 5 fichiers trait\xC3\xA9s\n");
  // The low-level unit must be byte for byte the one written without --api-unit.
  EXPECT_EQ(folder.Read("lapack.pas"), other.Read("lapack.pas"));
  const std::string api = folder.Read("lapack_api.pas");
  EXPECT_EQ(api.rfind("unit lapack_api;\r\n", 0), 0u);
  EXPECT_NE(api.find("\r\nuses\r\n  SysUtils, lapack;\r\n"), std::string::npos);
  // N is documented as input yet declared var because the routine assigns it; S is documented as
  // output and becomes out.
  EXPECT_NE(api.find("\r\nprocedure VSUM(var N: integer; out S: double);\r\n"), std::string::npos);
  EXPECT_NE(api.find("\r\nprocedure VTOTAL(var K: integer; out T: double);\r\n"), std::string::npos);
  EXPECT_EQ(api.substr(api.size() - 6), "end.\r\n");
}

// Compares a run with --xerbla to one without: only the written Fortran source and the API unit
// may differ.
TEST_F(BrimtalCli, XerblaSourceAndTheApiUnitThatLooksAtItsRecord) {
  folder.Write("fortran/vsum.f", "      SUBROUTINE VSUM(N, S)\n      INTEGER N\n      DOUBLE PRECISION S\n"
                                 "      IF (N.LT.0) CALL XERBLA('VSUM', 1)\n      END\n");
  ProgramResult plain = Run({"--unit", "plain.pas", "--api-unit", "plain_api.pas", "fortran/*.f"});
  // This run reads sources the previous one has already converted, which is sound because a
  // repeated run gives the same result and messages.
  ProgramResult safe =
      Run({"--unit", "lapack.pas", "--api-unit", "lapack_api.pas", "--xerbla", "xerbla.f", "fortran/*.f"});
  EXPECT_EQ(safe.exitStatus, plain.exitStatus);
  EXPECT_EQ(safe.out, plain.out);
  EXPECT_EQ(safe.err, plain.err);
  EXPECT_EQ(folder.Read("xerbla.f"), ReturningXerblaSource());
  const std::string api = folder.Read("lapack_api.pas");
  // The check is the last statement of the wrapper, after the routine has returned, and is given
  // the routine's name and its argument names joined by commas.
  EXPECT_NE(api.find("\r\n  __CheckXerbla('VSUM', 'N,S');\r\nend;\r\n"), std::string::npos) << api;
  EXPECT_NE(api.find(" cdecl; external 'lapacklib.dll' name 'XERBLA_TAKE';\r\n"), std::string::npos);
  // Without --xerbla the API unit must not import XERBLA_TAKE.
  EXPECT_EQ(folder.Read("plain_api.pas").find("XERBLA_TAKE"), std::string::npos);

  // Without a unit, the source alone; a file that cannot be written ends the run with 3.
  std::filesystem::remove(folder / "xerbla.f");
  // The file was removed just before, so the text read back can only come from this run.
  ProgramResult alone = Run({"--xerbla", "xerbla.f", "fortran/*.f"});
  EXPECT_EQ(alone.exitStatus, plain.exitStatus);
  EXPECT_EQ(folder.Read("xerbla.f"), ReturningXerblaSource());
  std::filesystem::create_directory(folder / "taken.f");
  ProgramResult unwritable = Run({"--xerbla", "taken.f", "fortran/*.f"});
  EXPECT_EQ(unwritable.exitStatus, 3);
  // Only the beginning of the message is checked; the system's wording after it is left open.
  EXPECT_NE(unwritable.err.find("brimtal: taken.f: "), std::string::npos) << unwritable.err;
}

// The dry run and the real run work on separate copies, so the real one starts from unconverted
// sources and its output can be compared in full.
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
  // Shows that the real run did rewrite something; without it the test would also pass if --stop
  // left nothing to convert.
  EXPECT_NE(TreeSnapshot(other / "fortran"), before);
}

// Each file's modification time: a rewrite renames a new file, written now, over the old one.
std::map<std::string, std::filesystem::file_time_type> FileTimes(const std::string& folder) {
  // Directory order is unspecified, so a map sorted by file name makes two results comparable.
  // Subfolders are not entered.
  std::map<std::string, std::filesystem::file_time_type> times;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    times[entry.path().filename().string()] = std::filesystem::last_write_time(entry.path());
  return times;
}

TEST_F(BrimtalCli, RepeatedRunLeavesEveryFileAsItIs) {
  ProgramResult first = Run({"fortran/*.f"});
  // The times are taken after the first run, which does rewrite files. Only the second run has to
  // leave them alone.
  const auto before = FileTimes(folder / "fortran");
  const std::string bytes = TreeSnapshot(folder / "fortran");
  ProgramResult second = Run({"fortran/*.f"});
  EXPECT_EQ(second.exitStatus, first.exitStatus);
  EXPECT_EQ(second.err, first.err);  // every file still counts as converted
  EXPECT_EQ(second.out, first.out);
  // Equal bytes alone would not reveal a file replaced by an identical one; the times compared
  // next do.
  EXPECT_EQ(TreeSnapshot(folder / "fortran"), bytes);
  EXPECT_EQ(FileTimes(folder / "fortran"), before) << "a file was written again";
}

TEST_F(BrimtalCli, PatternsFileLinesAndTheFirstBlankLine) {
  // Covers spaces around a pattern, a CR before the line end, and an empty line that ends the
  // list, so rcount.f after it is not taken.
  folder.Write("patterns.txt", "  fortran/vs*.f \r\nfortran/chkopt.f\n\nfortran/rcount.f\n");
  ProgramResult result = Run({"--patterns-file", "patterns.txt"});
  // vs*.f gives vscale.f and vsum.f, and chkopt.f makes 3 files. The status is 0 because the
  // rejected rcount.f was never reached.
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, "Fin - 3 fichiers trait\xC3\xA9s\n");
  // A blank argument ends the list just as a blank line does, so both runs convert the same three
  // files.
  ProgramResult blankArgument = Run({"fortran/vs*.f", "fortran/chkopt.f", " ", "fortran/rcount.f"});
  EXPECT_EQ(blankArgument.out, result.out);
}

TEST_F(BrimtalCli, FileErrorEndsTheRunWithThreeAndNoFileChanged) {
  // The sources are converted in name order: chkopt, rcount (rejected), vscale, vsum; none
  // is rewritten before all are converted.
  std::filesystem::permissions(folder / "fortran/vscale.f", std::filesystem::perms(0444));
  // Snapshot and listing are taken after the permission change, so they describe the exact state
  // the failed run must leave.
  const std::string before = TreeSnapshot(folder / "fortran");
  const std::string listing = folder.Listing();
  ProgramResult result = Run({"--output", "result.txt", "fortran/*.f"});
  EXPECT_EQ(result.exitStatus, 3);
  // The error line found before the failure is still reported, but no final count follows it.
  EXPECT_EQ(result.err, kErrorLine + "brimtal: fortran/vscale.f: Permission denied\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(folder.Listing(), listing);  // no result text, no temporary file
  EXPECT_EQ(TreeSnapshot(folder / "fortran"), before);
}

TEST_F(BrimtalCli, UnwritableOutputExitsWithThree) {
  // A folder in the place of the result file makes the write fail after the conversion itself has
  // succeeded.
  folder.MakeFolder("out.txt");
  ProgramResult result = Run({"--output", "out.txt", "fortran/vsum.f"});
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_EQ(result.err, "brimtal: out.txt: Is a directory\n");
  EXPECT_EQ(folder.Read("fortran/vsum.f").rfind("c<ajout VORK>\n", 0), 0u);  // already rewritten, and whole
}

// For the gnu target the external name is the routine name in lower case with an underscore added:
// VSCALE becomes vscale_. The library name is used as given, with no .dll appended.
TEST_F(BrimtalCli, GnuTargetAndLibraryName) {
  ProgramResult result = Run({"--target", "gnu", "--library", "mylapack", "fortran/vscale.f"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_NE(result.out.find("cdecl; external 'mylapack' name 'vscale_';"), std::string::npos);
}

}  // namespace
}  // namespace brimtal
