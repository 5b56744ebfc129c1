// The whole chain as a Windows user runs it: brimtal.exe (under Wine) converts the sources
// with --target gnu, MinGW's gfortran builds them into lapacklib.dll, Free Pascal builds a
// Win64 program against the unit, and the program calls every routine under Wine. Wine
// reports a missing import only when the routine is called, so every import of the program
// is also looked up among the DLL's exports.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "e2e/pascal_modes.h"
#include "helpers/program.h"
#include "helpers/temp_folder.h"
#include "helpers/wine.h"

namespace brimtal {
namespace {

using testing::CopyTree;
using testing::InPascalMode;
using testing::kPascalModes;
using testing::ProgramResult;
using testing::ReadBytes;
using testing::RunProgram;
using testing::RunUnderWine;
using testing::TempFolder;
using testing::WriteBytes;

const std::string kHere = std::string(BRIMTAL_SOURCE_DIR) + "/tests/e2e";
const std::string kCorpus = BRIMTAL_LAPACK_CORPUS;
const std::string kFpcUnits = BRIMTAL_FPC_WIN64_UNITS;
const std::string kLibraryLink = "-shared -static -Wl,--exclude-libs,ALL -o lapacklib.dll";

ProgramResult Shell(const std::string& command, const std::string& folder) {
  return RunProgram("/bin/sh", {"-c", command}, folder);
}

std::string Objdump(const std::string& file) {
  ProgramResult dump = RunProgram("/usr/bin/x86_64-w64-mingw32-objdump", {"-p", file});
  EXPECT_EQ(dump.exitStatus, 0) << dump.err;
  return dump.out;
}

// The names the DLL exports: the lines of the name table, "[   3] name".
std::set<std::string> Exports(const std::string& dump) {
  std::set<std::string> names;
  std::istringstream lines(dump.substr(dump.find("[Ordinal/Name Pointer] Table")));
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line) && line.find('[') != std::string::npos)
    names.insert(line.substr(line.find(']') + 2));
  return names;
}

// The names a program imports from one DLL: the lines after "DLL Name: lapacklib.dll".
std::set<std::string> Imports(const std::string& dump, const std::string& library) {
  std::set<std::string> names;
  const size_t at = dump.find("DLL Name: " + library + "\n");
  if (at == std::string::npos) return names;
  std::istringstream lines(dump.substr(at));
  std::string line;
  std::getline(lines, line);
  std::getline(lines, line);  // the column titles
  while (std::getline(lines, line) && !line.empty() && line.find_first_not_of(" \t") != std::string::npos) {
    std::istringstream fields(line);
    std::string address, hint, name;
    fields >> address >> hint >> name;
    names.insert(name);
  }
  return names;
}

class WindowsChain : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string reason;
    windowsProgram = testing::WindowsProgram(reason);
    if (windowsProgram.empty()) GTEST_SKIP() << reason;
    ProgramResult units = Shell(std::string(BRIMTAL_SOURCE_DIR) + "/scripts/fpc-win64-units '" + kFpcUnits + "'", ".");
    ASSERT_EQ(units.exitStatus, 0) << units.err;
  }

  // The run under Wine; options go before the patterns.
  void Convert(const std::vector<std::string>& patterns,
               const std::vector<std::string>& options = {"--target", "gnu", "--output", "result.txt", "--unit",
                                                          "converted.pas", "--api-unit", "converted_api.pas"}) {
    std::vector<std::string> args = {"--quiet"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), patterns.begin(), patterns.end());
    ProgramResult converted = RunUnderWine(windowsProgram, args, folder.Path());
    ASSERT_EQ(converted.exitStatus, 0) << converted.err;
  }

  // Builds the program against the unit "converted", checks its imports and runs it.
  void BuildAndCall(const std::string& pascalProgram) {
    for (const std::string& source : {pascalProgram, std::string("checks")})
      std::filesystem::copy_file(kHere + "/" + source + ".pas", folder / (source + ".pas"));
    BuildAndCallIn(folder.Path(), pascalProgram, "");
  }

  // The same for a program against the API unit "converted_api", once in each Delphi mode,
  // each in a folder of its own with the library beside the program; the units and the
  // library are those of the subfolder.
  void BuildAndCallInBothModes(const std::string& pascalProgram, const std::string& fpcOptions = "",
                               const std::string& subfolder = "") {
    const std::string units = subfolder.empty() ? folder.Path() : folder / subfolder;
    for (const std::string& mode : kPascalModes) {
      const std::string modeFolder = units + "/" + mode;
      std::filesystem::create_directories(modeFolder);
      for (const std::string& source : {units + "/converted.pas", units + "/converted_api.pas", kHere + "/checks.pas",
                                        kHere + "/" + pascalProgram + ".pas"})
        testing::WriteBytes(modeFolder + "/" + std::filesystem::path(source).filename().string(),
                            InPascalMode(ReadBytes(source), mode));
      std::filesystem::copy_file(units + "/lapacklib.dll", modeFolder + "/lapacklib.dll",
                                 std::filesystem::copy_options::overwrite_existing);
      BuildAndCallIn(modeFolder, pascalProgram, fpcOptions);
    }
  }

  void BuildAndCallIn(const std::string& where, const std::string& pascalProgram, const std::string& fpcOptions) {
    ProgramResult pascal = Shell("fpc -n -Twin64 -Px86_64 -vew '-Fu" + kFpcUnits + "' " + fpcOptions + pascalProgram + ".pas",
                                 where);
    ASSERT_EQ(pascal.exitStatus, 0) << where << "\n" << pascal.out << pascal.err;

    const std::set<std::string> exported = Exports(Objdump(where + "/lapacklib.dll"));
    const std::set<std::string> imported = Imports(Objdump(where + "/" + pascalProgram + ".exe"), "lapacklib.dll");
    EXPECT_FALSE(imported.empty()) << "the program imports nothing from lapacklib.dll";
    for (const std::string& name : imported) EXPECT_TRUE(exported.count(name)) << name << " is not exported";

    ProgramResult calls = RunUnderWine(where + "/" + pascalProgram + ".exe", {}, where);
    EXPECT_EQ(calls.exitStatus, 0) << where << "\n" << calls.out << calls.err;
    EXPECT_EQ(calls.out, "ALL OK\r\n") << where;
  }

  std::string windowsProgram;
  TempFolder folder;
};

TEST_F(WindowsChain, FixturesBuildIntoADllThatAWin64ProgramCalls) {
  CopyTree(kHere + "/fixtures", folder / "src");
  Convert({"src\\*.f"});
  // A wrapper line past column 72 must fail the build, except in the fixture whose own lines
  // carry card sequence numbers there.
  ProgramResult library = Shell(
      "for f in src/*.f; do case $f in */nestx.f) strict= ;; *) strict=-Werror=line-truncation ;; esac; "
      "x86_64-w64-mingw32-gfortran-posix -c -Wline-truncation $strict $f || exit 1; done && "
      "x86_64-w64-mingw32-gfortran-posix " + kLibraryLink + " *.o",
      folder.Path());
  ASSERT_EQ(library.exitStatus, 0) << library.err;
  // Only the routines: no runtime library beside it, no runtime routine among its exports
  // (a FUNCTION exports itself and its FUNC_ wrapper).
  const std::string dump = Objdump(folder / "lapacklib.dll");
  EXPECT_EQ(dump.find("libgfortran"), std::string::npos);
  size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kHere + "/fixtures")) {
    const std::string text = ReadBytes(entry.path().string());
    entries += text.substr(0, text.find('\n')).find("FUNCTION") != std::string::npos ? 2u : 1u;
  }
  EXPECT_EQ(Exports(dump).size(), entries);
  BuildAndCall("fixture_calls");
  BuildAndCallInBothModes("fixture_api_calls");
  BuildAndCallInBothModes("fixture_safe_calls");
}

TEST_F(WindowsChain, LapackTreeBuildsIntoADllAndSolves) {
  if (!std::filesystem::is_directory(kCorpus + "/SRC"))
    GTEST_SKIP() << "no LAPACK tree at " << kCorpus << " (the shared corpus is not beside this checkout)";
  CopyTree(kCorpus, folder / "lapack");
  Convert({"lapack\\BLAS\\SRC\\*.f", "lapack\\SRC\\*.f", "lapack\\INSTALL\\*.f"});
  for (const std::string part : {"BLAS/SRC", "SRC", "INSTALL"}) {
    const std::string objects = folder / ("obj/" + part);
    std::filesystem::create_directories(objects);
    ProgramResult compiled = Shell("ls '" + folder / ("lapack/" + part) +
                                       "'/*.f | xargs -P2 -n40 x86_64-w64-mingw32-gfortran-posix -c -O0",
                                   objects);
    EXPECT_EQ(compiled.exitStatus, 0) << part << "\n" << compiled.err.substr(0, 4000);
  }
  // Routines that stand in two folders: the first pattern's copy goes into the library.
  ProgramResult library = Shell(
      "rm -f obj/SRC/xerbla.o obj/SRC/xerbla_array.o obj/SRC/ila_len_trim.o obj/INSTALL/ilaver.o && "
      "x86_64-w64-mingw32-gfortran-posix " + kLibraryLink + " obj/BLAS/SRC/*.o obj/SRC/*.o obj/INSTALL/*.o",
      folder.Path());
  ASSERT_EQ(library.exitStatus, 0) << library.err.substr(0, 4000);
  BuildAndCall("lapack_calls");
  BuildAndCallInBothModes("api_calls");

  // The units again with --xerbla (a dry run over the converted tree), and a second DLL with the
  // XERBLA that returns in place of LAPACK's, made of the same objects.
  std::filesystem::create_directories(folder / "safe");
  Convert({"lapack\\BLAS\\SRC\\*.f", "lapack\\SRC\\*.f", "lapack\\INSTALL\\*.f"},
          {"--dry-run", "--target", "gnu", "--output", "safe\\result.txt", "--unit", "safe\\converted.pas", "--api-unit",
           "safe\\converted_api.pas", "--xerbla", "safe\\xerbla.f"});
  ProgramResult safeLibrary = Shell(
      "x86_64-w64-mingw32-gfortran-posix -c -std=legacy -o safe/xerbla.o safe/xerbla.f && "
      "x86_64-w64-mingw32-gfortran-posix -shared -static -Wl,--exclude-libs,ALL -o safe/lapacklib.dll safe/xerbla.o "
      "$(ls obj/BLAS/SRC/*.o obj/SRC/*.o obj/INSTALL/*.o | grep -v '^obj/BLAS/SRC/xerbla.o$')",
      folder.Path());
  ASSERT_EQ(safeLibrary.exitStatus, 0) << safeLibrary.err.substr(0, 4000);
  BuildAndCallInBothModes("safe_calls", "", "safe");

  // The default target's units of the same run compile for Win64 too, in both modes.
  std::filesystem::create_directories(folder / "default");
  Convert({"lapack\\BLAS\\SRC\\*.f", "lapack\\SRC\\*.f", "lapack\\INSTALL\\*.f"},
          {"--dry-run", "--target", "default", "--output", "default\\result.txt", "--unit", "default\\converted.pas",
           "--api-unit", "default\\converted_api.pas", "--xerbla", "default\\xerbla.f"});
  for (const std::string& mode : kPascalModes) {
    const std::string modeFolder = folder / ("default/" + mode);
    std::filesystem::create_directories(modeFolder);
    for (const std::string name : {"converted.pas", "converted_api.pas"})
      testing::WriteBytes(modeFolder + "/" + name, InPascalMode(ReadBytes(folder / ("default/" + name)), mode));
    ProgramResult unit = Shell("fpc -n -Twin64 -Px86_64 -vew '-Fu" + kFpcUnits + "' converted_api.pas", modeFolder);
    EXPECT_EQ(unit.exitStatus, 0) << mode << "\n" << unit.out.substr(0, 4000) << unit.err;
  }
}

}  // namespace
}  // namespace brimtal
