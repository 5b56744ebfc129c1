// What the tool writes must build and work: the rewritten sources compile with gfortran into
// a shared library, the result text compiles as a Free Pascal unit, and Pascal programs call
// the routines through it and get the right values back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "e2e/pascal_modes.h"
#include "helpers/program.h"
#include "helpers/temp_folder.h"

namespace brimtal {
namespace {

using testing::CopyTree;
using testing::InPascalMode;
using testing::kPascalModes;
using testing::ProgramResult;
using testing::ReadBytes;
using testing::RunProgram;
using testing::TempFolder;
using testing::WriteBytes;

const std::string kProgram = BRIMTAL_BINARY;
const std::string kHere = std::string(BRIMTAL_SOURCE_DIR) + "/tests/e2e";
const std::string kCorpus = BRIMTAL_LAPACK_CORPUS;

ProgramResult Shell(const std::string& command, const std::string& folder) {
  return RunProgram("/bin/sh", {"-c", command}, folder);
}

// Compiles the converted fixtures into objects: a wrapper line past column 72 must fail the
// build, except in the fixture whose own lines carry card sequence numbers there.
std::string CompileFixtures(const std::string& flags) {
  return "for f in src/*.f; do case $f in */nestx.f) strict= ;; *) strict=-Werror=line-truncation ;; esac; "
         "gfortran -c " + flags + " -Wline-truncation $strict $f || exit 1; done";
}

size_t CountFiles(const std::string& folder, const std::string& extension) {
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) count += entry.path().extension() == extension;
  return count;
}

// Builds the program against the unit "converted" and the library, and runs it.
void BuildAndCall(const TempFolder& folder, const std::string& pascalProgram, const std::string& fpcOptions = "") {
  for (const std::string& source : {pascalProgram, std::string("checks")})
    std::filesystem::copy_file(kHere + "/" + source + ".pas", folder / (source + ".pas"));
  ProgramResult pascal = Shell("fpc -vew -Fl. " + fpcOptions + pascalProgram + ".pas", folder.Path());
  ASSERT_EQ(pascal.exitStatus, 0) << pascal.out << pascal.err;
  ProgramResult calls = Shell("LD_LIBRARY_PATH=. ./" + pascalProgram, folder.Path());
  EXPECT_EQ(calls.exitStatus, 0) << calls.out << calls.err;
  EXPECT_EQ(calls.out, "ALL OK\n");
}

// Copies the units and the program into a folder of the mode, each set to that mode.
std::string InModeFolder(const TempFolder& folder, const std::string& mode, const std::vector<std::string>& sources) {
  const std::string modeFolder = folder / mode;
  std::filesystem::create_directories(modeFolder);
  for (const std::string& source : sources) {
    const std::filesystem::path path = source.find('/') == std::string::npos ? folder / source : source;
    WriteBytes(modeFolder + "/" + path.filename().string(), InPascalMode(ReadBytes(path.string()), mode));
  }
  return modeFolder;
}

// Builds the program against the API unit "converted_api" and the unit "converted", once in
// each Delphi mode, and runs it against the library of the folder.
void BuildAndCallInBothModes(const TempFolder& folder, const std::string& pascalProgram,
                             const std::string& fpcOptions = "") {
  for (const std::string& mode : kPascalModes) {
    const std::string modeFolder = InModeFolder(
        folder, mode, {"converted.pas", "converted_api.pas", kHere + "/checks.pas", kHere + "/" + pascalProgram + ".pas"});
    ProgramResult pascal = Shell("fpc -vew -Fl.. " + fpcOptions + pascalProgram + ".pas", modeFolder);
    ASSERT_EQ(pascal.exitStatus, 0) << mode << "\n" << pascal.out << pascal.err;
    ProgramResult calls = Shell("LD_LIBRARY_PATH=.. ./" + pascalProgram, modeFolder);
    EXPECT_EQ(calls.exitStatus, 0) << mode << "\n" << calls.out << calls.err;
    EXPECT_EQ(calls.out, "ALL OK\n") << mode;
  }
}

// Compiles the API unit and the unit it uses in each Delphi mode (those of the subfolder).
void CompileApiUnitInBothModes(const TempFolder& folder, const std::string& subfolder, const std::string& what) {
  const std::string units = subfolder.empty() ? std::string() : subfolder + "/";
  for (const std::string& mode : kPascalModes) {
    const std::string modeFolder =
        InModeFolder(folder, mode, {folder / (units + "converted.pas"), folder / (units + "converted_api.pas")});
    ProgramResult unit = Shell("fpc -vew converted_api.pas", modeFolder);
    EXPECT_EQ(unit.exitStatus, 0) << what << ", " << mode << "\n" << unit.out.substr(0, 4000) << unit.err;
    std::filesystem::remove_all(modeFolder);
  }
}

void CompileApiUnitInBothModes(const TempFolder& folder, const std::string& what) {
  CompileApiUnitInBothModes(folder, "", what);
}

// Over a LAPACK tree converted, built into obj/ and linked once already: the units again with
// --xerbla (a dry run over the converted tree: the same declarations), a second library in
// safe/ with the XERBLA that returns in place of LAPACK's (the objects reused), and
// safe_calls against them in each Delphi mode. The default target's units compile too.
void CallSafelyOverTheBuiltTree(const TempFolder& folder, const std::vector<std::string>& runOptions,
                                const std::vector<std::string>& patterns, const std::string& objects,
                                const std::string& fpcOptions) {
  std::filesystem::create_directories(folder / "safe");
  for (const std::string target : {"default", "gnu"}) {
    std::vector<std::string> arguments = {"--quiet", "--dry-run", "--target", target, "--output", "safe/result.txt",
                                          "--unit", "safe/converted.pas", "--api-unit", "safe/converted_api.pas",
                                          "--xerbla", "safe/xerbla.f"};
    arguments.insert(arguments.end(), runOptions.begin(), runOptions.end());
    arguments.insert(arguments.end(), patterns.begin(), patterns.end());
    ProgramResult converted = RunProgram(kProgram, arguments, folder.Path());
    ASSERT_LE(converted.exitStatus, 1) << target << "\n" << converted.err.substr(0, 4000);
    ASSERT_NE(ReadBytes(folder / "safe/converted_api.pas").find("__CheckXerbla('DGESV', "), std::string::npos);
    if (target == "default") CompileApiUnitInBothModes(folder, "safe", target + ", --xerbla");
  }
  // Every object but LAPACK's XERBLA, which stands in BLAS/SRC (the copy in SRC is left out
  // of the first library already).
  ProgramResult library = Shell(
      "gfortran -c -fPIC -std=legacy -Werror -o safe/xerbla.o safe/xerbla.f && "
      "gfortran -shared -o safe/liblapacklib.so safe/xerbla.o $(ls " + objects + " | grep -v '^obj/BLAS/SRC/xerbla.o$')",
      folder.Path());
  ASSERT_EQ(library.exitStatus, 0) << library.err.substr(0, 4000);
  const std::string safe = folder / "safe";
  for (const std::string& mode : kPascalModes) {
    const std::string modeFolder = safe + "/" + mode;
    std::filesystem::create_directories(modeFolder);
    for (const std::string& source :
         {safe + "/converted.pas", safe + "/converted_api.pas", kHere + "/checks.pas", kHere + "/safe_calls.pas"})
      WriteBytes(modeFolder + "/" + std::filesystem::path(source).filename().string(),
                 InPascalMode(ReadBytes(source), mode));
    ProgramResult pascal = Shell("fpc -vew -Fl.. " + fpcOptions + "safe_calls.pas", modeFolder);
    ASSERT_EQ(pascal.exitStatus, 0) << mode << "\n" << pascal.out << pascal.err;
    ProgramResult calls = Shell("LD_LIBRARY_PATH=.. ./safe_calls", modeFolder);
    EXPECT_EQ(calls.exitStatus, 0) << mode << "\n" << calls.out << calls.err;
    EXPECT_EQ(calls.out, "ALL OK\n") << mode;
  }
}

// The lines a run with --api-unit writes for the documented inputs its routines assign.
size_t AssignedInputLines(const std::string& err) {
  size_t count = 0;
  for (size_t at = err.find(" en var ("); at != std::string::npos; at = err.find(" en var (", at + 1)) ++count;
  return count;
}

// The folder's files of the extension, in name order, joined into one file as a library of
// several routines per file ships them (a line end added after a file that lacks one).
void ConcatenateInto(const std::string& folder, const std::string& extension, const std::string& target) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == extension) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::string joined;
  for (const auto& file : files) {
    joined += ReadBytes(file.string());
    if (!joined.empty() && joined.back() != '\n') joined += '\n';
  }
  std::filesystem::create_directories(std::filesystem::path(target).parent_path());
  WriteBytes(target, joined);
}

// The pieces of a text between empty lines (one routine's declarations each), sorted: the same
// declarations in another order give the same pieces.
std::vector<std::string> SortedPieces(const std::string& text) {
  std::vector<std::string> pieces;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find("\r\n\r\n", at);
    if (end == std::string::npos) end = text.size();
    const std::string piece = text.substr(at, end - at);
    // The folder comments name each run's own folder.
    if (piece.find("// FICHIERS DE : ") == std::string::npos) pieces.push_back(piece);
    at = end + 4;
  }
  std::sort(pieces.begin(), pieces.end());
  return pieces;
}

// Sorted lines of a unit, its own name and the raw unit's set apart.
std::vector<std::string> SortedUnitLines(std::string text, const std::string& unitName, const std::string& rawName) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    for (const std::string& name : {unitName, rawName})
      for (size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + 1)) line.replace(at, name.size(), "UNIT");
    // The folder comments name each run's own folder.
    if (line.find("// FICHIERS DE : ") == std::string::npos) lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST(GnuTarget, FixturesBuildAndCallThroughTheUnit) {
  TempFolder folder;
  CopyTree(kHere + "/fixtures", folder / "src");
  ProgramResult converted = RunProgram(kProgram,
                                       {"--quiet", "--target", "gnu", "--output", "result.txt", "--unit", "converted.pas",
                                        "--api-unit", "converted_api.pas", "src/*.f"},
                                       folder.Path());
  ASSERT_EQ(converted.exitStatus, 0) << converted.err;
  EXPECT_EQ(converted.err,
            "APIPDX : CODE document\xC3\xA9 en entr\xC3\xA9" "e mais affect\xC3\xA9 par la routine, pass\xC3\xA9 en var (src/apipdx.f)\n"
            "APIPDX : W document\xC3\xA9 en entr\xC3\xA9" "e mais affect\xC3\xA9 par la routine, pass\xC3\xA9 en var (src/apipdx.f)\n");
  ProgramResult library =
      Shell(CompileFixtures("-fPIC") + " && gfortran -shared -o liblapacklib.so *.o", folder.Path());
  ASSERT_EQ(library.exitStatus, 0) << library.err;
  BuildAndCall(folder, "fixture_calls");
  BuildAndCallInBothModes(folder, "fixture_api_calls");
  // Lengths from the declarations' explicit shapes; a unit without --xerbla imports nothing
  // that the library lacks.
  BuildAndCallInBothModes(folder, "fixture_safe_calls");
}

TEST(DefaultTarget, SourcesAndUnitCompile) {
  TempFolder folder;
  CopyTree(kHere + "/fixtures", folder / "src");
  ProgramResult converted = RunProgram(
      kProgram, {"--quiet", "--output", "result.txt", "--unit", "converted.pas", "--api-unit", "converted_api.pas", "src/*.f"},
      folder.Path());
  ASSERT_EQ(converted.exitStatus, 0) << converted.err;
  ProgramResult objects = Shell(CompileFixtures("-fPIC"), folder.Path());
  EXPECT_EQ(objects.exitStatus, 0) << objects.err;
  // The default target names a Windows library: the units compile, nothing links here.
  ProgramResult unit = Shell("fpc -vew converted.pas", folder.Path());
  EXPECT_EQ(unit.exitStatus, 0) << unit.out << unit.err;
  CompileApiUnitInBothModes(folder, "fixtures");
  EXPECT_NE(ReadBytes(folder / "converted.pas").find("external 'lapacklib.dll' name 'FUNC_LSAMEX';"),
            std::string::npos);
}

TEST(PascalUnit, CompilesWithTheRoutinesItLeavesOut) {
  TempFolder folder;
  CopyTree(kHere + "/fixtures", folder / "src");
  // Types a Pascal compiler cannot take: REAL*16 ("xxx"), its arrays, INTEGER*3 ("???").
  WriteBytes(folder / "src/qsum.f", "      REAL*16 FUNCTION QSUM(N)\n      INTEGER N\n      QSUM = N\n      END\n");
  WriteBytes(folder / "src/qfill.f", "      SUBROUTINE QFILL(N, Q)\n      INTEGER N\n      REAL*16 Q(*)\n      END\n");
  WriteBytes(folder / "src/odd.f", "      SUBROUTINE ODD(K)\n      INTEGER*3 K\n      END\n");
  for (const std::string target : {"default", "gnu"}) {
    ProgramResult converted = RunProgram(
        kProgram, {"--quiet", "--target", target, "--output", "result.txt", "--unit", "mixed.pas", "src/*.f"},
        folder.Path());
    EXPECT_EQ(converted.exitStatus, 0) << target;
    EXPECT_EQ(converted.err,
              "ODD non repris : type integer??? pour K (src/odd.f)\n"
              "QFILL non repris : type aryxxx pour Q (src/qfill.f)\n"
              "FUNC_QSUM non repris : type xxx pour RESULT_ (src/qsum.f)\n")
        << target;
    ProgramResult unit = Shell("fpc -vew mixed.pas", folder.Path());
    EXPECT_EQ(unit.exitStatus, 0) << target << "\n" << unit.out << unit.err;
    const std::string text = ReadBytes(folder / "mixed.pas");
    EXPECT_EQ(text.rfind("unit mixed;\r\n{$IFDEF FPC}{$MODE DELPHI}{$ENDIF}\r\n{$R-}\r\n", 0), 0u) << target;
    EXPECT_NE(text.find("{ODD non repris : type integer??? pour K}"), std::string::npos) << target;
  }
}

TEST(PascalUnit, ArgumentsNamedAsWhatTheUnitsCallCompile) {
  // Pascal ignores letter case: an argument named LENGTH, CHAR, SIZEOF, SETSTRING, PANSICHAR,
  // INTEGER, RESULT or as the raw unit would hide the function, type or unit the units' own
  // code names beside it; so would routines named LENGTH and MOVE.
  TempFolder folder;
  std::filesystem::create_directories(folder / "src");
  WriteBytes(folder / "src/hidea.f",
             "      SUBROUTINE HIDEA( LENGTH, CHAR, SIZEOF, N, RESULT, PANSICHAR,\n"
             "     $                  CONVERTED, INTEGER, A )\n"
             "      CHARACTER*(*) LENGTH\n"
             "      CHARACTER CHAR\n"
             "      CHARACTER*6 SIZEOF\n"
             "      INTEGER N, RESULT, PANSICHAR, CONVERTED, INTEGER\n"
             "      DOUBLE PRECISION A( * )\n"
             "*     LENGTH  (input) CHARACTER*(*)\n"
             "*     CHAR    (input) CHARACTER\n"
             "*     SIZEOF  (input) CHARACTER*6\n"
             "*     N       (input) INTEGER\n"
             "*     RESULT  (output) INTEGER\n"
             "*     PANSICHAR (input) INTEGER\n"
             "*     CONVERTED (input) INTEGER\n"
             "*     INTEGER (input) INTEGER\n"
             "*     A       (input) DOUBLE PRECISION array\n"
             "      RESULT = N\n"
             "      END\n");
  WriteBytes(folder / "src/hideb.f",
             "      DOUBLE PRECISION FUNCTION HIDEB( STRING, SETSTRING, RESULT, LENGTH )\n"
             "      CHARACTER*(*) STRING\n"
             "      CHARACTER*3 SETSTRING\n"
             "      INTEGER RESULT, LENGTH\n"
             "*     STRING  (input) CHARACTER*(*)\n"
             "*     SETSTRING (input) CHARACTER*3\n"
             "*     RESULT  (input) INTEGER\n"
             "*     LENGTH  (input) INTEGER\n"
             "      HIDEB = RESULT\n"
             "      END\n");
  // A library routine named as a System routine the API unit calls.
  WriteBytes(folder / "src/length.f",
             "      INTEGER FUNCTION LENGTH( NAME, CODE )\n"
             "      CHARACTER*(*) NAME\n"
             "      CHARACTER*4 CODE\n"
             "*     NAME    (input) CHARACTER*(*)\n"
             "*     CODE    (input) CHARACTER*4\n"
             "      LENGTH = LEN( NAME )\n"
             "      END\n");
  WriteBytes(folder / "src/move.f",
             "      SUBROUTINE MOVE( N, CODE )\n"
             "      INTEGER N\n"
             "      CHARACTER*2 CODE\n"
             "*     N       (input) INTEGER\n"
             "*     CODE    (input) CHARACTER*2\n"
             "      END\n");
  for (const std::string target : {"default", "gnu"}) {
    ProgramResult converted = RunProgram(kProgram,
                                         {"--quiet", "--target", target, "--output", "result.txt", "--unit",
                                          "converted.pas", "--api-unit", "converted_api.pas", "src/*.f"},
                                         folder.Path());
    ASSERT_EQ(converted.exitStatus, 0) << target << "\n" << converted.err;
    ProgramResult unit = Shell("fpc -vew converted.pas", folder.Path());
    EXPECT_EQ(unit.exitStatus, 0) << target << "\n" << unit.out << unit.err;
    CompileApiUnitInBothModes(folder, target);
  }
}

TEST(PascalUnit, ModernLapackUnitCompilesForBothTargets) {
  const std::string corpus = (std::filesystem::path(kCorpus).parent_path() / "lapack-3.12").string();
  if (!std::filesystem::is_directory(corpus + "/SRC"))
    GTEST_SKIP() << "no LAPACK tree at " << corpus << " (the shared corpus is not beside this checkout)";
  TempFolder folder;
  CopyTree(corpus, folder / "lapack");
  for (const std::string target : {"gnu", "default"}) {
    // Headers the tool does not take yet (RECURSIVE) are error lines: status 1, the unit still whole.
    ProgramResult converted = RunProgram(kProgram,
                                         {"--quiet", "--no-sync", "--target", target, "--output", "result.txt",
                                          "--unit", "converted.pas", "--api-unit", "converted_api.pas",
                                          "lapack/BLAS/SRC/*.f", "lapack/SRC/*.f", "lapack/INSTALL/*.f"},
                                         folder.Path());
    EXPECT_LE(converted.exitStatus, 1) << target << "\n" << converted.err.substr(0, 4000);
    ProgramResult unit = Shell("fpc -vew converted.pas", folder.Path());
    EXPECT_EQ(unit.exitStatus, 0) << target << "\n" << unit.out.substr(0, 4000) << unit.err;
    CompileApiUnitInBothModes(folder, target);
  }
}

TEST(RepeatedRun, MakeHasNothingToRebuild) {
  TempFolder folder;
  CopyTree(kHere + "/fixtures", folder / "src");
  WriteBytes(folder / "Makefile",
             "OBJECTS := $(patsubst src/%.f,obj/%.o,$(wildcard src/*.f))\n"
             "all: $(OBJECTS)\n"
             "obj/%.o: src/%.f\n"
             "\t@mkdir -p obj\n"
             "\tgfortran -c -o $@ $<\n");
  const std::vector<std::string> convert = {"--quiet", "--target", "gnu", "--output", "result.txt", "src/*.f"};
  ASSERT_EQ(RunProgram(kProgram, convert, folder.Path()).exitStatus, 0);
  ProgramResult built = Shell("make", folder.Path());
  ASSERT_EQ(built.exitStatus, 0) << built.err;
  ASSERT_EQ(CountFiles(folder / "obj", ".o"), CountFiles(folder / "src", ".f"));

  const std::string firstResult = ReadBytes(folder / "result.txt");
  ASSERT_EQ(RunProgram(kProgram, convert, folder.Path()).exitStatus, 0);
  EXPECT_EQ(ReadBytes(folder / "result.txt"), firstResult);
  ProgramResult upToDate = Shell("make -q", folder.Path());
  EXPECT_EQ(upToDate.exitStatus, 0) << "make would rebuild after a repeated run";
}

TEST(GnuTarget, LapackTreeBuildsAndSolves) {
  if (!std::filesystem::is_directory(kCorpus + "/SRC"))
    GTEST_SKIP() << "no LAPACK tree at " << kCorpus << " (the shared corpus is not beside this checkout)";
  TempFolder folder;
  CopyTree(kCorpus, folder / "lapack");
  ProgramResult converted =
      RunProgram(kProgram,
                 {"--quiet", "--target", "gnu", "--output", "result.txt", "--unit", "converted.pas", "--api-unit",
                  "converted_api.pas", "lapack/BLAS/SRC/*.f", "lapack/SRC/*.f", "lapack/INSTALL/*.f"},
                 folder.Path());
  ASSERT_EQ(converted.exitStatus, 0) << converted.err;
  // LAPACK 3.1 documents 88 arguments as inputs that their routines write into, and 67 as
  // inputs that their routines hand to a routine that may change them.
  EXPECT_EQ(AssignedInputLines(converted.err), 88u + 67u) << converted.err.substr(0, 4000);

  // Each folder into its own objects; every file must compile.
  for (const std::string part : {"BLAS/SRC", "SRC", "INSTALL"}) {
    const std::string sources = folder / ("lapack/" + part);
    const std::string objects = folder / ("obj/" + part);
    std::filesystem::create_directories(objects);
    ProgramResult compiled = Shell("ls '" + sources + "'/*.f | xargs -P2 -n40 gfortran -c -fPIC -O0", objects);
    EXPECT_EQ(compiled.exitStatus, 0) << part << "\n" << compiled.err.substr(0, 4000);
    EXPECT_EQ(CountFiles(objects, ".o"), CountFiles(sources, ".f")) << part << ": not every file compiled";
  }
  // Routines that stand in two folders: the first pattern's copy goes into the library.
  ProgramResult library = Shell(
      "rm -f obj/SRC/xerbla.o obj/SRC/xerbla_array.o obj/SRC/ila_len_trim.o obj/INSTALL/ilaver.o && "
      "gfortran -shared -o liblapacklib.so obj/BLAS/SRC/*.o obj/SRC/*.o obj/INSTALL/*.o",
      folder.Path());
  ASSERT_EQ(library.exitStatus, 0) << library.err;
  BuildAndCall(folder, "lapack_calls");
  BuildAndCallInBothModes(folder, "api_calls");
  CallSafelyOverTheBuiltTree(folder, {}, {"lapack/BLAS/SRC/*.f", "lapack/SRC/*.f", "lapack/INSTALL/*.f"},
                             "obj/BLAS/SRC/*.o obj/SRC/*.o obj/INSTALL/*.o", "");
}

TEST(GnuTarget, ModernLapackBuildsAndCalls) {
  const std::string corpus = (std::filesystem::path(kCorpus).parent_path() / "lapack-3.12").string();
  if (!std::filesystem::is_directory(corpus + "/SRC"))
    GTEST_SKIP() << "no LAPACK tree at " << corpus << " (the shared corpus is not beside this checkout)";
  TempFolder folder;
  CopyTree(corpus, folder / "lapack");
  std::vector<std::string> arguments = {"--quiet", "--target", "gnu", "--accept-prefixes", "--output", "result.txt",
                                        "--unit", "converted.pas", "--api-unit", "converted_api.pas"};
  for (const std::string part : {"BLAS/SRC", "SRC", "INSTALL"})
    for (const std::string pattern : {"/*.f", "/*.f90"}) arguments.push_back("lapack/" + part + pattern);
  ProgramResult converted = RunProgram(kProgram, arguments, folder.Path());
  // Modules hold no routine to export: their two files are the only error lines; the other lines
  // name documented inputs that their routines write into.
  EXPECT_EQ(converted.exitStatus, 1);
  const std::string errorLines = "lapack/SRC/la_constants.f90 : MODULE LA_CONSTANTS\n"
                                 "lapack/SRC/la_xisnan.F90 : MODULE LA_XISNAN\n";
  EXPECT_EQ(converted.err.substr(0, errorLines.size()), errorLines);
  EXPECT_EQ(AssignedInputLines(converted.err), static_cast<size_t>(std::count(converted.err.begin(), converted.err.end(), '\n')) - 2)
      << converted.err.substr(0, 4000);

  // The modules first, la_xisnan.F90 through the preprocessor; then every folder into its own
  // objects, every file compiling.
  const std::string modules = folder / "obj/mod";
  std::filesystem::create_directories(modules);
  ProgramResult compiledModules = Shell(
      "gfortran -c -fPIC -J obj/mod -o obj/mod/la_constants.o lapack/SRC/la_constants.f90 && "
      "gfortran -c -fPIC -cpp -J obj/mod -I obj/mod -o obj/mod/la_xisnan.o lapack/SRC/la_xisnan.F90",
      folder.Path());
  ASSERT_EQ(compiledModules.exitStatus, 0) << compiledModules.err;
  size_t sources = 0;
  for (const std::string part : {"BLAS/SRC", "SRC", "INSTALL"}) {
    const std::string objects = folder / ("obj/" + part);
    std::filesystem::create_directories(objects);
    // The patterns list "dsytrd_sb2st.F" (preprocessed) as well as the ".f" files.
    ProgramResult compiled = Shell("find '" + (folder / ("lapack/" + part)) +
                                       "' -maxdepth 1 \\( -iname '*.f' -o -iname '*.f90' \\) | grep -v la_constants | "
                                       "grep -v la_xisnan | xargs -P2 -n40 gfortran -c -fPIC -O0 -I '" + modules + "'",
                                   objects);
    EXPECT_EQ(compiled.exitStatus, 0) << part << "\n" << compiled.err.substr(0, 4000);
    for (const char* extension : {".f", ".F", ".f90"}) sources += CountFiles(folder / ("lapack/" + part), extension);
    if (part == "SRC") sources -= 1;  // la_constants.f90, compiled with the modules
  }
  EXPECT_EQ(CountFiles(folder / "obj/BLAS/SRC", ".o") + CountFiles(folder / "obj/SRC", ".o") +
                CountFiles(folder / "obj/INSTALL", ".o"),
            sources)
      << "not every file compiled";
  // XERBLA and XERBLA_ARRAY stand in two folders: the first pattern's copy goes in.
  ProgramResult library = Shell(
      "rm -f obj/SRC/xerbla.o obj/SRC/xerbla_array.o && "
      "gfortran -shared -o liblapacklib.so obj/mod/*.o obj/BLAS/SRC/*.o obj/SRC/*.o obj/INSTALL/*.o",
      folder.Path());
  ASSERT_EQ(library.exitStatus, 0) << library.err;
  // The *_extended routines call XBLAS, which is not part of LAPACK: their symbols stay
  // undefined in the library, as in a build without XBLAS.
  BuildAndCall(folder, "lapack312_calls", "-k--allow-shlib-undefined ");
  // LAPACK 3.12 documents the arguments of its level 1 BLAS too: literals pass there.
  BuildAndCallInBothModes(folder, "api_calls", "-dLAPACK312 -k--allow-shlib-undefined ");
  std::vector<std::string> patterns;
  for (const std::string part : {"BLAS/SRC", "SRC", "INSTALL"})
    for (const std::string pattern : {"/*.f", "/*.f90"}) patterns.push_back("lapack/" + part + pattern);
  CallSafelyOverTheBuiltTree(folder, {"--accept-prefixes"}, patterns,
                             "obj/mod/*.o obj/BLAS/SRC/*.o obj/SRC/*.o obj/INSTALL/*.o", "-k--allow-shlib-undefined ");
}

// The whole of BLAS in one file, as libraries of several routines per file ship: --all-routines
// declares every routine as a run over the files one by one does, and a program calls routines
// that stand after others in the file through both units.
void ExpectConcatenatedBlasBuildsAndCalls(const std::string& corpus, const std::string& fpcOptions) {
  TempFolder folder;
  CopyTree(corpus + "/BLAS/SRC", folder / "each");
  ConcatenateInto(corpus + "/BLAS/SRC", ".f", folder / "one/blas.f");
  const auto convert = [&](const std::string& pattern, const std::string& name, bool allRoutines) {
    std::vector<std::string> arguments = {"--quiet", "--target", "gnu", "--output", name + ".txt", "--unit",
                                          name + ".pas", "--api-unit", name + "_api.pas", pattern};
    if (allRoutines) arguments.insert(arguments.begin(), "--all-routines");
    return RunProgram(kProgram, arguments, folder.Path());
  };
  const ProgramResult each = convert("each/*.f", "each", false);
  ASSERT_LE(each.exitStatus, 1) << each.err;
  const ProgramResult one = convert("one/*.f", "converted", true);
  ASSERT_LE(one.exitStatus, 1) << one.err;
  // The same lines on standard error (documented inputs that their routine assigns), each
  // naming the one file.
  std::string eachErr = each.err;
  for (size_t at = eachErr.find("(each/"); at != std::string::npos; at = eachErr.find("(each/", at + 1))
    eachErr.replace(at, eachErr.find(')', at) - at + 1, "(one/blas.f)");
  EXPECT_EQ(one.err, eachErr);
  EXPECT_EQ(SortedPieces(ReadBytes(folder / "converted.txt")), SortedPieces(ReadBytes(folder / "each.txt")));
  EXPECT_EQ(SortedUnitLines(ReadBytes(folder / "converted.pas"), "converted", "converted"),
            SortedUnitLines(ReadBytes(folder / "each.pas"), "each", "each"));
  EXPECT_EQ(SortedUnitLines(ReadBytes(folder / "converted_api.pas"), "converted_api", "converted"),
            SortedUnitLines(ReadBytes(folder / "each_api.pas"), "each_api", "each"));
  // A block before every routine, each in its place: the same blocks as the files one by one.
  const std::string rewritten = ReadBytes(folder / "one/blas.f");
  EXPECT_EQ(std::count(rewritten.begin(), rewritten.end(), '<'),
            static_cast<std::ptrdiff_t>(2 * CountFiles(folder / "each", ".f")));

  ProgramResult library =
      Shell("gfortran -c -fPIC -O0 one/blas.f && gfortran -shared -o liblapacklib.so blas.o", folder.Path());
  ASSERT_EQ(library.exitStatus, 0) << library.err.substr(0, 4000);
  BuildAndCallInBothModes(folder, "blas_family_calls", fpcOptions);
}

TEST(AllRoutines, ConcatenatedBlasBuildsAndCalls) {
  if (!std::filesystem::is_directory(kCorpus + "/BLAS/SRC"))
    GTEST_SKIP() << "no LAPACK tree at " << kCorpus << " (the shared corpus is not beside this checkout)";
  ExpectConcatenatedBlasBuildsAndCalls(kCorpus, "");
}

TEST(AllRoutines, ConcatenatedModernBlasBuildsAndCalls) {
  const std::string corpus = (std::filesystem::path(kCorpus).parent_path() / "lapack-3.12").string();
  if (!std::filesystem::is_directory(corpus + "/BLAS/SRC"))
    GTEST_SKIP() << "no LAPACK tree at " << corpus << " (the shared corpus is not beside this checkout)";
  // Its free-form routines (DNRM2, DROTG, ...) are not in the file: their symbols stay undefined.
  ExpectConcatenatedBlasBuildsAndCalls(corpus, "-dLAPACK312 -k--allow-shlib-undefined ");
}

}  // namespace
}  // namespace brimtal
