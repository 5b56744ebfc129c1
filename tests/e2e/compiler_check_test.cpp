// Every declaration of a GNU-target result text against gfortran's own view of the routine:
// the argument count and order, and for each argument the Pascal type that the compiler's
// type, kind, rank and attributes call for.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/compiler_view.h"
#include "helpers/program.h"
#include "helpers/temp_folder.h"

namespace brimtal {
namespace {

using testing::CompareWithCompiler;
using testing::CopyTree;
using testing::ProgramResult;
using testing::ReadBytes;
using testing::ReadCompilerView;
using testing::RunProgram;
using testing::TempFolder;

const std::string kProgram = BRIMTAL_BINARY;
const std::string kFixtures = std::string(BRIMTAL_SOURCE_DIR) + "/tests/e2e/fixtures";
const std::string kCorpus = BRIMTAL_LAPACK_CORPUS;

// The compiler's dump of the untouched sources that match the patterns, two compilers at a time
// (after the setup, which may compile the modules they use).
std::string CompilerDump(const std::string& root, const std::vector<std::string>& patterns, const TempFolder& work,
                         const std::string& setup = "true") {
  std::filesystem::create_directories(work / "dumps");
  // The tool lists names without regard to letter case ("*.f" lists "dsytrd_sb2st.F"): so must this.
  std::string files = "{";
  for (const std::string& pattern : patterns) {
    const size_t slash = pattern.rfind('/');
    const std::string folder = slash == std::string::npos ? root : root + "/" + pattern.substr(0, slash);
    const std::string name = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    files += " find '" + folder + "' -maxdepth 1 -iname '" + name + "';";
  }
  files += " }";
  const ProgramResult dumped = RunProgram(
      "/bin/sh",
      {"-c", setup + " && " + files + " | xargs -n 100 -P 2 sh -c "
             "'gfortran -fsyntax-only -w -I. -fdump-fortran-original \"$@\" > \"$(mktemp dumps/XXXXXX)\"' sh"},
      work.Path());
  EXPECT_EQ(dumped.exitStatus, 0) << dumped.err.substr(0, 2000);
  std::string dump;
  for (const auto& entry : std::filesystem::directory_iterator(work / "dumps")) dump += ReadBytes(entry.path());
  return dump;
}

std::string ConvertCopy(const std::string& root, const std::vector<std::string>& patterns, const TempFolder& work) {
  CopyTree(root, work / "copy");
  std::vector<std::string> arguments = {"--quiet", "--target", "gnu", "--accept-prefixes", "--output", "result.txt"};
  for (const std::string& pattern : patterns) arguments.push_back("copy/" + pattern);
  const ProgramResult converted = RunProgram(kProgram, arguments, work.Path());
  EXPECT_LE(converted.exitStatus, 1) << converted.err;
  return ReadBytes(work / "result.txt");
}

std::string Listed(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size() && i < 40; ++i) text += lines[i] + "\n";
  return text;
}

TEST(CompilerCheck, FindsWhatDiffersFromTheCompilersView) {
  const std::string dump =
      "procedure name = seedx\n"
      "  symtree: 'f'           || symbol: 'f'            \n"
      "    type spec : (LOGICAL 4)\n"
      "    attributes: (PROCEDURE DUMMY-PROC  EXTERNAL DUMMY FUNCTION)\n"
      "  symtree: 'iseed'       || symbol: 'iseed'        \n"
      "    type spec : (INTEGER 4)\n"
      "    attributes: (VARIABLE  DIMENSION DUMMY)\n"
      "    Array spec:(1 [0] AS_EXPLICIT 1 4 )\n"
      "  symtree: 'name'        || symbol: 'name'         \n"
      "    type spec : (CHARACTER 6_8 1)\n"
      "    attributes: (VARIABLE  DUMMY)\n"
      "  symtree: 'seedx'       || symbol: 'seedx'        \n"
      "    type spec : (UNKNOWN 0)\n"
      "    attributes: (PROCEDURE  SUBROUTINE)\n"
      "    Formal arglist: iseed f name\n";
  const auto view = ReadCompilerView(dump);
  ASSERT_EQ(view.count("SEEDX"), 1u);
  const std::string right =
      "procedure _SEEDX(var ISEED:aryinteger;F:pointer;var NAME:char6;l__NAME:NativeInt);cdecl; external 'lapacklib' "
      "name 'seedx_';\r\n";
  const auto good = CompareWithCompiler(right, view);
  EXPECT_TRUE(good.mismatches.empty()) << Listed(good.mismatches);
  EXPECT_EQ(good.routines, 1);
  EXPECT_EQ(good.arguments, 3);
  for (const char* wrong : {
           "procedure _SEEDX(var ISEED:integer;F:pointer;var NAME:char6;l__NAME:NativeInt);",
           "procedure _SEEDX(var ISEED:aryinteger;var F:Boolean32;var NAME:char6;l__NAME:NativeInt);",
           "procedure _SEEDX(var ISEED:aryinteger;F:pointer;var NAME:char;l__NAME:NativeInt);",
           "procedure _SEEDX(var ISEED:aryinteger;F:pointer;var NAME:char6);",
           "procedure _SEEDX(var ISEED:aryinteger;var NAME:char6;l__NAME:NativeInt);",
           "procedure _FUNC_SEEDX(var RESULT_:integer;var ISEED:aryinteger;F:pointer;var NAME:char6;l__NAME:NativeInt);",
       }) {
    std::string line = wrong;
    line.insert(line.size() - 1, std::string(");cdecl; external 'lapacklib' name '") +
                                     (line.find("FUNC_") != std::string::npos ? "func_" : "") + "seedx_'");
    line.erase(line.find(");cdecl;") - 1, 1);
    EXPECT_FALSE(CompareWithCompiler(line, view).mismatches.empty()) << line;
  }
}

TEST(CompilerCheck, FixtureDeclarationsMatchTheCompiler) {
  TempFolder work;
  const std::string result = ConvertCopy(kFixtures, {"*.f"}, work);
  const auto view = ReadCompilerView(CompilerDump(kFixtures, {"*.f"}, work));
  const auto check = CompareWithCompiler(result, view);
  EXPECT_TRUE(check.mismatches.empty()) << Listed(check.mismatches);
  size_t fixtures = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kFixtures)) fixtures += entry.path().extension() == ".f";
  EXPECT_EQ(static_cast<size_t>(check.routines), fixtures);
  EXPECT_GT(check.arguments, 40);
}

TEST(CompilerCheck, LapackDeclarationsMatchTheCompiler) {
  if (!std::filesystem::is_directory(kCorpus + "/SRC"))
    GTEST_SKIP() << "no LAPACK tree at " << kCorpus << " (the shared corpus is not beside this checkout)";
  const std::vector<std::string> patterns = {"BLAS/SRC/*.f", "SRC/*.f", "INSTALL/*.f"};
  TempFolder work;
  const std::string result = ConvertCopy(kCorpus, patterns, work);
  const auto view = ReadCompilerView(CompilerDump(kCorpus, patterns, work));
  const auto check = CompareWithCompiler(result, view);
  EXPECT_TRUE(check.mismatches.empty()) << check.mismatches.size() << " mismatches\n" << Listed(check.mismatches);
  EXPECT_GT(check.routines, 1500);
}

TEST(CompilerCheck, ModernLapackDeclarationsMatchTheCompiler) {
  const std::string corpus = (std::filesystem::path(kCorpus).parent_path() / "lapack-3.12").string();
  if (!std::filesystem::is_directory(corpus + "/SRC"))
    GTEST_SKIP() << "no LAPACK tree at " << corpus << " (the shared corpus is not beside this checkout)";
  const std::vector<std::string> patterns = {"BLAS/SRC/*.f", "BLAS/SRC/*.f90", "SRC/*.f", "SRC/*.f90", "INSTALL/*.f"};
  TempFolder work;
  const std::string result = ConvertCopy(corpus, patterns, work);
  const std::string modules = "gfortran -c '" + corpus + "/SRC/la_constants.f90' && gfortran -c -cpp '" + corpus +
                              "/SRC/la_xisnan.F90'";
  const auto view = ReadCompilerView(CompilerDump(corpus, patterns, work, modules));
  const auto check = CompareWithCompiler(result, view);
  EXPECT_TRUE(check.mismatches.empty()) << check.mismatches.size() << " mismatches\n" << Listed(check.mismatches);
  EXPECT_GT(check.routines, 2000);
  // The free-form and the RECURSIVE routines are compared too.
  for (const std::string symbol : {"name 'func_dnrm2_'", "name 'dlartg_'", "name 'dgetrf2_'", "name 'zgedmd_'"})
    EXPECT_NE(result.find(symbol), std::string::npos) << symbol;
}

}  // namespace
}  // namespace brimtal
