// The four routines every user meets first, converted end to end: exact bytes of the
// rewritten sources and of the result text.
#include <gtest/gtest.h>

#include "converter/conversion_run.h"
#include "helpers/memory_source_store.h"

namespace brimtal {
namespace {

using testing::MemorySourceStore;
using testing::RecordingHost;

// The body declares INCX before N and holds a comment line and a local I. The result text gives
// the Pascal parameters in argument order (N first) and quotes the heading without that comment or
// the local, so this source tells those cases apart.
const std::string kDscalBody =
    "      SUBROUTINE DSCAL(N,DA,DX,INCX)\n"
    "*     Scales a vector by a constant.\n"
    "      DOUBLE PRECISION DA\n"
    "      INTEGER INCX,N\n"
    "      DOUBLE PRECISION DX(*)\n"
    "      INTEGER I\n"
    "      DO 10 I = 1,N\n"
    "         DX(I) = DA*DX(I)\n"
    "   10 CONTINUE\n"
    "      END\n";

// A function with no CHARACTER argument: it needs a FUNC_ wrapper that hands the result back
// through a first argument RESULT_, but no hidden string length.
const std::string kDnrm2Body =
    "      DOUBLE PRECISION FUNCTION DNRM2(N,X,INCX)\n"
    "      INTEGER INCX,N\n"
    "      DOUBLE PRECISION X(*)\n"
    "      DNRM2 = X(1)\n"
    "      END\n";

// A subroutine with a CHARACTER*6 argument. Its source gets the export line alone, while the
// Pascal side needs the type char6 and a wrapper that passes the hidden length.
const std::string kXerblaBody =
    "      SUBROUTINE XERBLA(SRNAME,INFO)\n"
    "      CHARACTER*6 SRNAME\n"
    "      INTEGER INFO\n"
    "      WRITE(*,*) SRNAME, INFO\n"
    "      END\n";

// Both cases at once: a function result and two CHARACTER arguments, declared together on one
// line, so two hidden lengths have to follow the ordinary arguments.
const std::string kLsameBody =
    "      LOGICAL FUNCTION LSAME(CA,CB)\n"
    "      CHARACTER CA,CB\n"
    "      LSAME = CA.EQ.CB\n"
    "      END\n";

class GoldenTest : public ::testing::Test {
 protected:
  // RunToText rewrites the sources in the store itself. The fixture is built anew for each test,
  // so each one starts from these unconverted bodies.
  void SetUp() override {
    store.files["src/dscal.f"] = kDscalBody;
    store.files["src/dnrm2.f"] = kDnrm2Body;
    store.files["src/xerbla.f"] = kXerblaBody;
    store.files["src/lsame.f"] = kLsameBody;
  }
  MemorySourceStore store;
  RecordingHost host;
};

// Each expected text is the added block followed by the original constant, so a change to a single
// byte of the user's own source fails the test as well.
TEST_F(GoldenTest, RewrittenSources) {
  ConversionRun run(store, host);
  run.RunToText("src/*.f");
  // A subroutine can be exported as it stands: the block between the two markers holds nothing but
  // the export line.
  EXPECT_EQ(store.files["src/dscal.f"],
            "c<ajout VORK>\n"
            "cDEC$ ATTRIBUTES  DLLEXPORT :: DSCAL\n"
            "c<fin ajout VORK>\n" +
                kDscalBody);
  // The wrapper declares its arguments in the order of the argument list (N, X, INCX), not in the
  // order of the source, and reaches the untouched function through EXTERNAL.
  EXPECT_EQ(store.files["src/dnrm2.f"],
            "c<ajout VORK>\n"
            "cDEC$ ATTRIBUTES  DLLEXPORT :: FUNC_DNRM2\n"
            "      SUBROUTINE FUNC_DNRM2(RESULT_,N,X,INCX)\n"
            "      DOUBLEPRECISION RESULT_\n"
            "      INTEGER N\n"
            "      DOUBLE PRECISION X(*)\n"
            "      INTEGER INCX\n"
            "      DOUBLEPRECISION DNRM2\n"
            "      EXTERNAL DNRM2\n"
            "      RESULT_ = DNRM2(N,X,INCX)\n"
            "      END\n"
            "c<fin ajout VORK>\n" +
                kDnrm2Body);
  EXPECT_EQ(store.files["src/xerbla.f"],
            "c<ajout VORK>\n"
            "cDEC$ ATTRIBUTES  DLLEXPORT :: XERBLA\n"
            "c<fin ajout VORK>\n" +
                kXerblaBody);
  // The single line CHARACTER CA,CB becomes one declaration per argument in the wrapper.
  EXPECT_EQ(store.files["src/lsame.f"],
            "c<ajout VORK>\n"
            "cDEC$ ATTRIBUTES  DLLEXPORT :: FUNC_LSAME\n"
            "      SUBROUTINE FUNC_LSAME(RESULT_,CA,CB)\n"
            "      LOGICAL RESULT_\n"
            "      CHARACTER CA\n"
            "      CHARACTER CB\n"
            "      LOGICAL LSAME\n"
            "      EXTERNAL LSAME\n"
            "      RESULT_ = LSAME(CA,CB)\n"
            "      END\n"
            "c<fin ajout VORK>\n" +
                kLsameBody);
}

TEST_F(GoldenTest, ResultText) {
  ConversionRun run(store, host);
  const std::string result = run.RunToText("src/*.f");
  // The literal is split after \xE9 because the next letter, e, is a hex digit and would be read
  // as part of the escape. Lines end in CR LF here, although the sources use LF alone. DSCAL has
  // neither a result nor a string, so its external declaration stands in the interface; the other
  // three get a public procedure there and an underscored external one in the implementation.
  EXPECT_EQ(result,
            "Liste des types tableaux \xE0 cr\xE9" "er :\r\n"
            ";arydouble;\r\n"
            "\r\n"
            "interface\r\n"
            "\r\n"
            "\r\n"
            "// FICHIERS DE : src/\r\n"
            "\r\n"
            "{\r\n"
            "DOUBLE PRECISION FUNCTION DNRM2(N,X,INCX)\r\n"
            "INTEGER INCX,N\r\n"
            "DOUBLE PRECISION X(*)}\r\n"
            "procedure FUNC_DNRM2(var RESULT_:double;var N:integer;var X:arydouble;var INCX:integer);\r\n"
            "\r\n"
            "{\r\n"
            "SUBROUTINE DSCAL(N,DA,DX,INCX)\r\n"
            "DOUBLE PRECISION DA\r\n"
            "INTEGER INCX,N\r\n"
            "DOUBLE PRECISION DX(*)}\r\n"
            "procedure DSCAL(var N:integer;var DA:double;var DX:arydouble;var INCX:integer);cdecl; external "
            "'lapacklib.dll';\r\n"
            "\r\n"
            "{\r\n"
            "LOGICAL FUNCTION LSAME(CA,CB)\r\n"
            "CHARACTER CA,CB}\r\n"
            "procedure FUNC_LSAME(var RESULT_:longbool;var CA:char;var CB:char);\r\n"
            "\r\n"
            "{\r\n"
            "SUBROUTINE XERBLA(SRNAME,INFO)\r\n"
            "CHARACTER*6 SRNAME\r\n"
            "INTEGER INFO}\r\n"
            "procedure XERBLA(var SRNAME:char6;var INFO:integer);\r\n"
            "\r\n"
            "\r\n"
            "implementation\r\n"
            "\r\n"
            "procedure _FUNC_DNRM2(var RESULT_:double;var N:integer;var X:arydouble;var INCX:integer);cdecl; external "
            "'lapacklib.dll' name 'FUNC_DNRM2';\r\n"
            "procedure FUNC_DNRM2(var RESULT_:double;var N:integer;var X:arydouble;var INCX:integer);\r\n"
            "begin\r\n"
            "  _FUNC_DNRM2(RESULT_,N,X,INCX);\r\n"
            "end;\r\n"
            "\r\n"
            "procedure _FUNC_LSAME(var RESULT_:longbool;var CA:char;var CB:char;l__CA,l__CB:NativeInt);cdecl; external "
            "'lapacklib.dll' name 'FUNC_LSAME';\r\n"
            "procedure FUNC_LSAME(var RESULT_:longbool;var CA:char;var CB:char);\r\n"
            "begin\r\n"
            "  _FUNC_LSAME(RESULT_,CA,CB,length(CA),length(CB));\r\n"
            "end;\r\n"
            "\r\n"
            "procedure _XERBLA(var SRNAME:char6;var INFO:integer;l__SRNAME:NativeInt);cdecl; external "
            "'lapacklib.dll' name 'XERBLA';\r\n"
            "procedure XERBLA(var SRNAME:char6;var INFO:integer);\r\n"
            "begin\r\n"
            "  _XERBLA(SRNAME,INFO,length(SRNAME));\r\n"
            "end;\r\n");
  EXPECT_EQ(run.FileCount, 4);
  EXPECT_TRUE(host.errorLines.empty());
  // The files are handled in order of their paths, not in the order in which SetUp names them.
  EXPECT_EQ(host.processed, (std::vector<std::string>{"src/dnrm2.f", "src/dscal.f", "src/lsame.f", "src/xerbla.f"}));
}

// This target changes the symbols (lower case with a trailing underscore), drops .dll from the
// library and uses Boolean32 for longbool. The last check compares 56 characters: 14 for the
// marker line and 42 for the export line, line ends included.
TEST_F(GoldenTest, GnuTargetNamesGfortranSymbols) {
  RunOptions options;
  options.target = OutputTarget::Gnu;
  ConversionRun run(store, host, options);
  const std::string result = run.RunToText("src/*.f");
  // The symbol dscal_ differs from the Pascal name, so even this direct declaration needs a name
  // clause, which the default target leaves out.
  EXPECT_NE(result.find("procedure DSCAL(var N:integer;var DA:double;var DX:arydouble;var INCX:integer);cdecl; "
                        "external 'lapacklib' name 'dscal_';\r\n"),
            std::string::npos);
  EXPECT_NE(result.find("procedure _FUNC_DNRM2(var RESULT_:double;var N:integer;var X:arydouble;var "
                        "INCX:integer);cdecl; external 'lapacklib' name 'func_dnrm2_';\r\n"),
            std::string::npos);
  EXPECT_NE(result.find("procedure _FUNC_LSAME(var RESULT_:Boolean32;var CA:char;var CB:char;l__CA,l__CB:NativeInt);"
                        "cdecl; external 'lapacklib' name 'func_lsame_';\r\n"),
            std::string::npos);
  EXPECT_NE(result.find("external 'lapacklib' name 'xerbla_';"), std::string::npos);
  // The sources are the same for both targets.
  EXPECT_EQ(store.files["src/lsame.f"].substr(0, 56), "c<ajout VORK>\ncDEC$ ATTRIBUTES  DLLEXPORT :: FUNC_LSAME\n");
}

// The chosen name has to replace the default in both forms of external declaration, with and
// without a name clause.
TEST_F(GoldenTest, LibraryNameCanBeChosen) {
  RunOptions options;
  options.libraryName = "mylapack.dll";
  ConversionRun run(store, host, options);
  const std::string result = run.RunToText("src/*.f");
  EXPECT_NE(result.find("cdecl; external 'mylapack.dll';"), std::string::npos);
  EXPECT_NE(result.find("cdecl; external 'mylapack.dll' name 'FUNC_DNRM2';"), std::string::npos);
  // Searching for the bare stem also catches a default name left behind without its extension.
  EXPECT_EQ(result.find("lapacklib"), std::string::npos);
}

}  // namespace
}  // namespace brimtal
