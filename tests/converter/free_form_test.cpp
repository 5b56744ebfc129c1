// Free-form sources (.f90 and later): their export block, kinds written through named
// constants, and headers with prefixes.
#include <gtest/gtest.h>

#include <vector>

#include "converter/export_block.h"
#include "helpers/converted_file.h"
#include "helpers/memory_source_store.h"

namespace brimtal {
namespace {

using testing::Converted;
using testing::MemorySourceStore;
using testing::RecordingHost;

// The type of the result and of X hangs on the constant WP, the declarations name INCX before N,
// and the last statement shares its line with a RETURN: the expected block and declaration below
// depend on all three.
const std::string kFreeNorm =
    "! The norm of a vector.\n"
    "function VNORM( n, x, incx )\n"
    "   integer, parameter :: wp = kind(1.d0)\n"
    "   real(wp) :: VNORM\n"
    "   integer :: incx, n\n"
    "   real(wp) :: x(*)\n"
    "   VNORM = sqrt(sum(x(1:n)**2)); return\n"
    "end function\n";

TEST(FreeForm, ExportBlockAndRepeatedRun) {
  MemorySourceStore store;
  RecordingHost host;
  store.files["src/vnorm.f90"] = kFreeNorm;
  ConversionRun run(store, host);
  const std::string result = run.RunToText("src/*.f90");
  const std::string once = store.files["src/vnorm.f90"];
  // A function is exported through a subroutine that takes the result as its first argument,
  // RESULT_, and calls the function as an EXTERNAL. The wrapper has no WP of its own, so the kinds
  // are written as numbers, and its declarations follow the order of the header, N before X and
  // INCX. The source follows the block unchanged.
  EXPECT_EQ(once,
            "!<ajout VORK>\n"
            "!DEC$ ATTRIBUTES  DLLEXPORT :: FUNC_VNORM\n"
            "      SUBROUTINE FUNC_VNORM(RESULT_,N,X,INCX)\n"
            "      REAL(8) RESULT_\n"
            "      INTEGER N\n"
            "      REAL(8) X(*)\n"
            "      INTEGER INCX\n"
            "      REAL(8) VNORM\n"
            "      EXTERNAL VNORM\n"
            "      RESULT_ = VNORM(N,X,INCX)\n"
            "      END\n"
            "!<fin ajout VORK>\n" +
                kFreeNorm);
  // The header text in braces starts at the FUNCTION statement, without the comment above it, and
  // ends at the last declaration; the assignment to VNORM is left out.
  EXPECT_NE(result.find("{\r\nFUNCTION VNORM( N, X, INCX )\r\nINTEGER, PARAMETER :: WP = KIND(1.D0)\r\nREAL(WP) :: "
                        "VNORM\r\nINTEGER :: INCX, N\r\nREAL(WP) :: X(*)}\r\n"
                        "procedure FUNC_VNORM(var RESULT_:double;var N:integer;var X:arydouble;var INCX:integer);"),
            std::string::npos)
      << result;
  // The second run reads a file that already starts with a block. It must replace that block, not
  // put another before it or take the wrapper for the routine.
  EXPECT_EQ(run.RunToText("src/*.f90"), result);
  EXPECT_EQ(store.files["src/vnorm.f90"], once);
  EXPECT_TRUE(host.errorLines.empty());
}

// Only the extension of the last path component decides, in either case of letters and after
// either kind of slash. A name "f90" without a dot is fixed form, as is "y.f" in a folder called
// "x.f90".
TEST(FreeForm, TheFormFollowsTheExtension) {
  for (const char* name : {"x/a.f90", "b.F90", "x\\c.f95", "d.F03", "e.f08"})
    EXPECT_EQ(SourceFormOf(name), SourceForm::Free) << name;
  for (const char* name : {"x/a.f", "b.F", "c.for", "d.f77", "e.f9", "f90", "x.f90/y.f"})
    EXPECT_EQ(SourceFormOf(name), SourceForm::Fixed) << name;
}

TEST(FreeForm, AFixedFormBlockOfAnEarlierVersionIsRemoved) {
  const std::string body = "subroutine S(a)\n  integer :: a\nend\n";
  // S is a subroutine, so its block holds just the export line and no wrapper.
  const std::string fresh = "!<ajout VORK>\n!DEC$ ATTRIBUTES  DLLEXPORT :: S\n!<fin ajout VORK>\n";
  Converted fixedBlock("s.f90", "c<ajout VORK>\ncDEC$ ATTRIBUTES  DLLEXPORT :: S\nc<fin ajout VORK>\n" + body);
  EXPECT_EQ(fixedBlock.File(), fresh + body);
  Converted both("s.f90", fresh + "c<ajout VORK>\ncDEC$ ATTRIBUTES  DLLEXPORT :: S\nc<fin ajout VORK>\n" + body);
  EXPECT_EQ(both.File(), fresh + body);
  // Every fixed-form block at the top goes; one further down is the file's own text, which
  // a repeated run would otherwise cut into one block more each time.
  const std::string fixedBlock2 = "c<ajout VORK>\nc<fin ajout VORK>\n";
  Converted twoAtTop("s.f90", fixedBlock2 + fixedBlock2 + body);
  EXPECT_EQ(twoAtTop.File(), fresh + body);
  // These markers stand in comments behind code. Cutting from one to the other would take the
  // statement "a = 1" along.
  const std::string inside = "subroutine S(a)\n  integer :: a ! c<ajout VORK>\n  a = 1 ! c<fin ajout VORK>\nend\n";
  Converted further("s.f90", inside);
  EXPECT_EQ(further.File(), fresh + inside);
  // Converting the output again must change nothing, whether the blocks were at the top, inside
  // the routine or both.
  for (const std::string& text : {fixedBlock2 + fixedBlock2 + body, fixedBlock2 + inside, inside}) {
    Converted once("s.f90", text);
    Converted twice("s.f90", once.File());
    EXPECT_EQ(twice.File(), once.File()) << text;
  }
  // A fixed-form file knows only its own markers.
  Converted fixedFile("s.f", fresh + "      SUBROUTINE S\n      END\n");
  // The new block uses the "c" markers, the 14 characters compared being the opening marker with
  // its LF. The free-form block stays in the file as plain comment lines.
  EXPECT_EQ(fixedFile.File().substr(0, 14), "c<ajout VORK>\n");
  EXPECT_NE(fixedFile.File().find(fresh), std::string::npos);
}

// Found by fuzzing: a free-form file holding nothing but a block crashed the run.
TEST(FreeForm, AFileThatIsOnlyABlockIsNoRoutine) {
  // Once the blocks are taken off, no statement is left. The file keeps its bytes, and the error
  // line has the path and nothing after the colon, where the rejected statement would stand.
  for (const std::string text : {"!<ajout VORK>\n!<fin ajout VORK>\n", "c<ajout VORK>\nc<fin ajout VORK>\n",
                                 "!<ajout VORK>\n!<fin ajout VORK>\nc<ajout VORK>\nc<fin ajout VORK>\n"}) {
    Converted only("s.f90", text);
    EXPECT_EQ(only.File(), text);
    EXPECT_EQ(only.ErrorLines(), std::vector<std::string>{"src/s.f90 : "});
  }
}

TEST(FreeForm, WrapperLinesPastColumn132AreContinued) {
  std::string block;
  AppendFreeFormLine(block, std::string(132, 'X'));
  EXPECT_EQ(block, std::string(132, 'X') + "\n");
  block.clear();
  // The "&" at the end counts towards the 132 columns. The first line takes 131 characters and the
  // mark; a continued line takes the six of "     &", 125 of the text and the mark, so 259
  // characters leave three for the third line.
  AppendFreeFormLine(block, std::string(131 + 125 + 3, 'Y'));
  EXPECT_EQ(block, std::string(131, 'Y') + "&\n     &" + std::string(125, 'Y') + "&\n     &YYY\n");

  // The forty names and their commas make 230 characters. With "      SUBROUTINE
  // FUNC_LONG(RESULT_," before them and the closing parenthesis the header reaches 266, which
  // needs three lines.
  std::string args;
  for (int i = 1; i <= 40; ++i) {
    if (i > 1) args += ',';
    args += "ARG";
    args += std::to_string(i);
  }
  Converted converted("long.f90", "real function LONG(" + args + ")\n  integer :: " + args + "\nend\n");
  size_t start = 0;
  const std::string& file = converted.File();
  // Only lines before the closing marker are measured: the source below it has longer ones, and
  // those are copied as they are.
  while (start < file.find("!<fin")) {
    const size_t end = file.find('\n', start);
    EXPECT_LE(end - start, 132u);
    start = end + 1;
  }
  EXPECT_NE(file.find("      SUBROUTINE FUNC_LONG(RESULT_,ARG1,"), std::string::npos);
}

struct KindCase {
  const char* what;
  std::string declarations;  // of SUBROUTINE K(X)
  std::string pascal;        // the type of X, or empty for an error line
};

// A kind is followed through constants to a number: WP = DP and DP = KIND(1.D0) give 8, thus
// double, even when both stand in one statement. For COMPLEX the kind is that of one part, so
// REAL64 gives TDoubleComplex. A kind that cannot be resolved is an error, never the default type.
TEST(FreeForm, KindsWrittenThroughNamedConstants) {
  const std::vector<KindCase> cases = {
      {"kind(1.d0)", "  integer, parameter :: wp = kind(1.d0)\n  real(wp) :: x\n", "double"},
      {"kind(1.0D0) and KIND=", "  INTEGER, PARAMETER :: DP = KIND(1.0D0)\n  REAL(KIND=DP), INTENT(IN) :: X\n", "double"},
      {"kind(1.e0)", "  integer, parameter :: sp = kind(1.e0)\n  real(sp) :: x(*)\n", "arysingle"},
      {"kind(1.0)", "  integer, parameter :: sp = kind(1.0)\n  complex(sp) :: x\n", "TComplex"},
      {"iso_fortran_env", "  use iso_fortran_env\n  integer, parameter :: wp = real64\n  complex(wp) :: x\n", "TDoubleComplex"},
      {"iso_fortran_env, only", "  use, intrinsic :: iso_fortran_env, only: i8 => int64\n  integer(i8) :: x\n", "int64"},
      {"a constant of a constant", "  integer, parameter :: dp = kind(1.d0), wp = dp\n  real(wp) :: x\n", "double"},
      {"a PARAMETER statement", "  integer wp\n  parameter (wp = 8)\n  real(wp) x\n", "double"},
      {"a number", "  real(kind=4) :: x\n", "single"},
      {"unknown constant", "  real(wp) :: x\n", ""},
      {"a kind the tool does not compute", "  integer, parameter :: wp = selected_real_kind(15)\n  real(wp) :: x\n", ""},
  };
  for (const KindCase& c : cases) {
    const std::string text = "subroutine K( x )\n" + c.declarations + "end subroutine\n";
    Converted converted("k.f90", text);
    if (c.pascal.empty()) {
      // An assertion, since the next line reads the first element. The 13 characters compared are
      // the path, the colon and the R that begins the REAL statement.
      ASSERT_EQ(converted.ErrorLines().size(), 1u) << c.what;
      EXPECT_EQ(converted.ErrorLines()[0].substr(0, 13), "src/k.f90 : R") << c.what;
      EXPECT_FALSE(converted.Rewritten()) << c.what;
      EXPECT_EQ(converted.File(), text) << c.what;
    } else {
      EXPECT_TRUE(converted.ErrorLines().empty()) << c.what;
      EXPECT_EQ(converted.Arg("X").PascalType, c.pascal) << c.what;
    }
  }
}

TEST(FreeForm, KindsOfModulesInOtherFilesOfTheRun) {
  MemorySourceStore store;
  RecordingHost host;
  // The module's file comes after the routine's, and in another folder.
  store.files["a/rot.f90"] =
      "subroutine ROT( c, s )\n"
      "   use CONSTS, &\n"
      "      only: wp=>dp, one=>done\n"
      "   real(wp) :: c\n"
      "   complex(wp) :: s\n"
      "end subroutine\n";
  // The header uses WP before the USE statement that brings it in, so its type can be settled only
  // once the statements after it are read. SP is REAL32, hence single here, while WP in ROT stands
  // for DP and means double.
  store.files["a/vsum.f90"] = "real(wp) function VSUM( x )\n  use CONSTS, only: wp=>sp\n  real(wp) :: x(*)\nend function\n";
  // DP is declared again as 4 inside F, after CONTAINS. That one belongs to F alone; if it
  // replaced the module's DP, C in ROT would come out as single.
  store.files["b/consts.f90"] =
      "module CONSTS\n"
      "   use iso_fortran_env, only: real32\n"
      "   integer, parameter :: sp = real32\n"
      "   integer, parameter :: dp = kind(1.d0)\n"
      "   real(dp), parameter :: done = 1.0_dp\n"
      "contains\n"
      "   integer function F()\n"
      "   integer, parameter :: dp = 4\n"
      "   end function\n"
      "end module\n";
  ConversionRun run(store, host);
  const std::string result = run.RunToText("a/*.f90\r\nb/*.f90");
  EXPECT_NE(result.find("procedure ROT(var C:double;var S:TDoubleComplex);"), std::string::npos) << result;
  EXPECT_NE(result.find("procedure FUNC_VSUM(var RESULT_:single;var X:arysingle);"), std::string::npos) << result;
  EXPECT_NE(store.files["a/vsum.f90"].find("      REAL(4) RESULT_\n      REAL(4) X(*)\n      REAL(4) VSUM\n"),
            std::string::npos);
  // A module is no routine to export, so its file gets an error line although its constants are
  // used. It must be the only one: the two routines leave none.
  EXPECT_EQ(host.errorLines, (std::vector<std::string>{"b/consts.f90 : MODULE CONSTS"}));
}

TEST(HeaderPrefixes, AreAcceptedOnlyWhenAsked) {
  struct Case {
    std::string source;
    std::string declaration;  // with the option
  };
  // Prefixes may stand before or after the type. Without a written type the first letter of the
  // result's name decides: P gives single, but with RESULT( KOUNT ) the name is KOUNT, whose K
  // makes it integer. With RESULT(R) the declaration of R gives the type.
  const std::vector<Case> cases = {
      {"      RECURSIVE SUBROUTINE P(A)\n      INTEGER A\n      END\n", "procedure P(var A:integer);cdecl;"},
      {"      PURE RECURSIVE SUBROUTINE P(A)\n      INTEGER A\n      END\n", "procedure P(var A:integer);cdecl;"},
      {"      PURE REAL*8 FUNCTION P(A)\n      INTEGER A\n      END\n", "procedure FUNC_P(var RESULT_:double;var A:integer);"},
      {"      REAL*8 ELEMENTAL FUNCTION P(A)\n      INTEGER A\n      END\n", "procedure FUNC_P(var RESULT_:double;var A:integer);"},
      {"      IMPURE FUNCTION P(A)\n      INTEGER A\n      END\n", "procedure FUNC_P(var RESULT_:single;var A:integer);"},
      {"      RECURSIVE FUNCTION P(A) RESULT(R)\n      INTEGER A\n      LOGICAL R\n      END\n",
       "procedure FUNC_P(var RESULT_:longbool;var A:integer);"},
      {"      FUNCTION P(A) RESULT( KOUNT )\n      REAL A\n      END\n", "procedure FUNC_P(var RESULT_:integer;var A:single);"},
  };
  RunOptions accepting;
  accepting.acceptPrefixes = true;
  for (const Case& c : cases) {
    // Without the option a SUBROUTINE header with a prefix is an error line; a FUNCTION
    // header takes its prefixes for its type.
    Converted without("p.f", c.source);
    if (c.source.find("SUBROUTINE") != std::string::npos) {
      EXPECT_EQ(without.ErrorLines().size(), 1u) << c.source;
    }
    EXPECT_EQ(without.Result().find(c.declaration), std::string::npos) << c.source;
    Converted with("p.f", c.source, accepting);
    EXPECT_TRUE(with.ErrorLines().empty()) << c.source;
    EXPECT_NE(with.Result().find(c.declaration), std::string::npos) << c.source << with.Result();
    // The prefix belongs to the routine's own header and must not be carried into the wrapper.
    EXPECT_EQ(with.Block().find("RECURSIVE"), std::string::npos);
  }
  // The name R is known only inside the function. In the wrapper its type goes to RESULT_ and to
  // P, the name that is called.
  Converted result("p.f", cases[5].source, accepting);
  EXPECT_NE(result.Block().find("      LOGICAL RESULT_\n      INTEGER A\n      LOGICAL P\n      EXTERNAL P\n"), std::string::npos)
      << result.Block();
  // Accepting prefixes does not widen what counts as a routine: these units still give one error
  // line.
  for (const char* module : {"module P\nend module\n", "program P\nend\n", "block data P\nend\n"}) {
    Converted rejected("p.f90", module, accepting);
    EXPECT_EQ(rejected.ErrorLines().size(), 1u) << module;
  }
}

}  // namespace
}  // namespace brimtal
