// Arguments declared the many ways Fortran allows, each typed as the compiler sees it:
// dimensions, CHARACTER arrays, dummy procedures, IMPLICIT statements, nested brackets and
// card sequence numbers.
#include <gtest/gtest.h>

#include <vector>

#include "helpers/converted_file.h"

namespace brimtal {
namespace {

using testing::Converted;

// What the converter should hold for one argument, looked up by its key: the Fortran type, the
// dimension or length that goes with it, and the Pascal type chosen from both.
struct Expected {
  std::string key, fortranType, spec, pascalType;
};

// Only the listed arguments are checked, so a case may leave out those that add nothing. The text
// in what identifies the failing case.
void ExpectArgs(const Converted& converted, const std::vector<Expected>& args, const std::string& what) {
  for (const Expected& e : args) {
    const Targ& arg = converted.Arg(e.key);
    EXPECT_EQ(arg.FortranType, e.fortranType) << what << " / " << e.key;
    EXPECT_EQ(arg.Spec, e.spec) << what << " / " << e.key;
    EXPECT_EQ(arg.PascalType, e.pascalType) << what << " / " << e.key;
  }
}

// A bracket after the name gives dimensions, while one after the type, as in INTEGER(8), belongs
// to the type and leaves a scalar.
TEST(ArgumentForms, ABracketAfterANameIsADimension) {
  struct Case {
    std::string declarations;
    std::vector<Expected> args;
  };
  // One dimension gives the prefix ary and two give ary2. (MAX(1,N)) has its comma inside an inner
  // bracket and stays arysingle, whereas ((N-4)*(M-4),K) has one at the outer level and becomes
  // ary2single. In the last case A has no type statement, so its first letter makes it REAL.
  const std::vector<Case> cases = {
      {"      INTEGER A( 4 ), B(1)\n", {{"A", "INTEGER", "(4)", "aryinteger"}, {"B", "INTEGER", "(1)", "aryinteger"}}},
      {"      REAL A(8)\n      COMPLEX B(16)\n", {{"A", "REAL", "(8)", "arysingle"}, {"B", "COMPLEX", "(16)", "aryTComplex"}}},
      {"      INTEGER(8) A\n      INTEGER*8 B(2)\n", {{"A", "INTEGER(8)", "", "int64"}, {"B", "INTEGER*8", "(2)", "aryint64"}}},
      // Brackets nest; only the commas of the outer one count dimensions.
      {"      REAL A((N-1)*M), B(MAX(1,N))\n", {{"A", "REAL", "((N-1)*M)", "arysingle"}, {"B", "REAL", "(MAX(1,N))", "arysingle"}}},
      {"      REAL A((N-4)*(M-4),K), B\n", {{"A", "REAL", "((N-4)*(M-4),K)", "ary2single"}, {"B", "REAL", "", "single"}}},
      {"      INTEGER, DIMENSION(MAX(1,N)) :: A, B\n", {{"A", "INTEGER", "(MAX(1,N))", "aryinteger"}}},
      // A DIMENSION statement gives its bracket, before or after the type declaration.
      {"      DIMENSION A(2), B(LDB,*)\n      COMPLEX A, B\n",
       {{"A", "COMPLEX", "(2)", "aryTComplex"}, {"B", "COMPLEX", "(LDB,*)", "ary2TComplex"}}},
      {"      DOUBLE PRECISION A, B\n      DIMENSION A(MAX(1,N)), B(N,N)\n",
       {{"A", "DOUBLE PRECISION", "(MAX(1,N))", "arydouble"}, {"B", "DOUBLE PRECISION", "(N,N)", "ary2double"}}},
      {"      DIMENSION A(3)\n      INTEGER B\n", {{"A", "REAL", "(3)", "arysingle"}, {"B", "INTEGER", "", "integer"}}},
  };
  for (const Case& c : cases) {
    // Each case supplies only the declarations; the routine's first line and END are added around
    // them.
    Converted converted("sub.f", "      SUBROUTINE SUB(A, B)\n" + c.declarations + "      END\n");
    ExpectArgs(converted, c.args, c.declarations);
  }
}

TEST(ArgumentForms, NestedBracketsStayWholeInTheWrapper) {
  Converted converted("f.f",
                      "      REAL FUNCTION F(N, M, C, A)\n"
                      "      INTEGER N, M\n"
                      "      REAL C((N-1)*M), A(MAX(1,N))\n"
                      "      END\n");
  // The wrapper declares each argument in a statement of its own, so the single REAL statement of
  // the source becomes two, each with its whole bracket.
  EXPECT_NE(converted.Block().find("      REAL C((N-1)*M)\n      REAL A(MAX(1,N))\n"), std::string::npos)
      << converted.Block();
  // Both stay one-dimensional on the Pascal side, since the comma in MAX(1,N) separates function
  // arguments and not dimensions.
  EXPECT_NE(converted.Result().find("var C:arysingle;var A:arysingle);"), std::string::npos);
}

// Fortran passes the length of a CHARACTER argument as an extra hidden argument. An array passes
// the length of one element, a scalar the length of the Pascal string.
TEST(ArgumentForms, CharacterArrays) {
  struct Case {
    std::string declaration;
    Expected arg;
    std::string passedLength;  // what the Pascal wrapper passes as its hidden length
  };
  // For an array the length moves into the type and the Spec holds the dimensions, wherever the
  // length was written: C(N)*8 and C*8 style declarations both give CHARACTER*8. An assumed length
  // *(*) counts as 256, and a named one such as *(LEN) as 1. In CHARACTER*6 A, C*2 the length
  // after the name overrides the 6.
  const std::vector<Case> cases = {
      {"      CHARACTER*8 C(N)\n", {"C", "CHARACTER*8", "(N)", "arychar8"}, "8"},
      {"      CHARACTER C(N)*8\n", {"C", "CHARACTER*8", "(N)", "arychar8"}, "8"},
      {"      CHARACTER(1) C(SRNAME_LEN)\n", {"C", "CHARACTER(1)", "(SRNAME_LEN)", "arychar"}, "1"},
      {"      CHARACTER C(2,N)\n", {"C", "CHARACTER", "(2,N)", "ary2char"}, "1"},
      {"      CHARACTER*(*) C(*)\n", {"C", "CHARACTER*(*)", "(*)", "arychar256"}, "256"},
      {"      CHARACTER C(N)*(LEN)\n", {"C", "CHARACTER*(LEN)", "(N)", "arychar"}, "1"},
      {"      CHARACTER*4 C\n      DIMENSION C(N)\n", {"C", "CHARACTER*4", "(N)", "arychar4"}, "4"},
      // Scalars keep their length in the Spec.
      {"      CHARACTER C*(*)\n", {"C", "CHARACTER", "*(*)", "char256"}, "length(C)"},
      {"      CHARACTER*6 A, C*2\n", {"C", "CHARACTER", "*2", "char2"}, "length(C)"},
      {"      CHARACTER(10) C\n", {"C", "CHARACTER", "(10)", "char10"}, "length(C)"},
  };
  for (const Case& c : cases) {
    Converted converted("sub.f", "      SUBROUTINE SUB(C, N)\n" + c.declaration + "      INTEGER N\n      END\n");
    ExpectArgs(converted, {c.arg}, c.declaration);
    EXPECT_TRUE(converted.Arg("C").IsCharacter) << c.declaration;
    // The wrapper passes the hidden length after all declared arguments, even though C comes first
    // in the list.
    EXPECT_NE(converted.Result().find("  _SUB(C,N," + c.passedLength + ");\r\n"), std::string::npos)
        << c.declaration << converted.Result();
    // The length parameter l__C is passed by value, unlike the var parameters before it.
    EXPECT_NE(converted.Result().find("(var C:" + c.arg.pascalType + ";var N:integer;l__C:NativeInt);cdecl;"),
              std::string::npos)
        << c.declaration;
  }
}

// The wrapper routine hands the function value back through an added first argument, RESULT_, and
// calls the original function, which it declares EXTERNAL.
TEST(ArgumentForms, CharacterArrayInAFunctionWrapperIsDeclaredAsWritten) {
  Converted converted("nfind.f",
                      "      INTEGER FUNCTION NFIND(NAMES, N)\n"
                      "      INTEGER N\n"
                      "      CHARACTER NAMES(N)*8\n"
                      "      END\n");
  // Declarations follow the argument order, so NAMES comes before N although the source declares N
  // first. The length written after the bracket moves to the type, which means the same in
  // Fortran.
  EXPECT_EQ(converted.Block(),
            "cDEC$ ATTRIBUTES  DLLEXPORT :: FUNC_NFIND\n"
            "      SUBROUTINE FUNC_NFIND(RESULT_,NAMES,N)\n"
            "      INTEGER RESULT_\n"
            "      CHARACTER*8 NAMES(N)\n"
            "      INTEGER N\n"
            "      INTEGER NFIND\n"
            "      EXTERNAL NFIND\n"
            "      RESULT_ = NFIND(NAMES,N)\n"
            "      END\n");
  // The array type is announced once at the head of the result text, so that the Pascal side can
  // define it.
  EXPECT_NE(converted.Result().find("Liste des types tableaux \xE0 cr\xE9" "er :\r\n;arychar8;\r\n"), std::string::npos);
}

// A dummy argument counts as a procedure if it is declared EXTERNAL, called, or used with a
// bracket without having dimensions. It then becomes a plain pointer instead of a var parameter.
TEST(ArgumentForms, DummyProceduresArePassedAsPointers) {
  struct Case {
    const char* what;
    std::string body;
    std::string declaration;  // the Pascal parameters of SUB(F, N)
  };
  // The last cases mark the limits. A dimension found anywhere in the declarations makes F(N) an
  // array element, a use after END belongs to another routine, and EXTERNAL no longer counts once
  // N = 0 has closed the declarations.
  const std::vector<Case> cases = {
      {"typed, then EXTERNAL after the last declaration",
       "      LOGICAL F\n      INTEGER N\n      EXTERNAL F\n      N = 0\n", "F:pointer;var N:integer"},
      {"EXTERNAL alone", "      EXTERNAL F\n      INTEGER N\n", "F:pointer;var N:integer"},
      {"EXTERNAL with ::", "      INTEGER N\n      EXTERNAL :: F\n", "F:pointer;var N:integer"},
      {"called, never declared", "      INTEGER N\n      N = 1\n      CALL F(N)\n", "F:pointer;var N:integer"},
      {"called without arguments", "      INTEGER N\n      CALL F\n", "F:pointer;var N:integer"},
      {"called after a label", "      INTEGER N\n   10 CALL F(N)\n", "F:pointer;var N:integer"},
      {"called from a logical IF", "      INTEGER N\n      IF (N .GT. 0) CALL F(N)\n", "F:pointer;var N:integer"},
      {"used in an expression", "      DOUBLE PRECISION F\n      INTEGER N\n      X = F(N)*2\n", "F:pointer;var N:integer"},
      {"used in a condition", "      REAL F\n      INTEGER N\n      IF (F (1)*F(2) .GT. 0) N = 1\n", "F:pointer;var N:integer"},
      {"used in a statement function", "      REAL F, G\n      INTEGER N\n      G(X) = F(X) + 1\n", "F:pointer;var N:integer"},
      // Not procedures: arrays, CHARACTER substrings, and what stands after the routine's END.
      {"an array", "      REAL F(N)\n      INTEGER N\n      X = F(N)\n", "var F:arysingle;var N:integer"},
      {"dimensioned later", "      REAL F\n      INTEGER N\n      DIMENSION F(N)\n      X = F(N)\n",
       "var F:arysingle;var N:integer"},
      {"after END", "      REAL F\n      INTEGER N\n      END\n      SUBROUTINE OTHER(F)\n      X = F(1)\n",
       "var F:single;var N:integer"},
      {"EXTERNAL after the first executable statement", "      REAL F\n      INTEGER N\n      N = 0\n      EXTERNAL F\n",
       "var F:single;var N:integer"},
  };
  for (const Case& c : cases) {
    // In the case named "after END" the body brings its own END for SUB, and the one added here
    // closes OTHER.
    Converted converted("sub.f", "      SUBROUTINE SUB(F, N)\n" + c.body + "      END\n");
    // The closing bracket is part of the searched text, so a further parameter would make the
    // check fail.
    EXPECT_NE(converted.Result().find("procedure SUB(" + c.declaration + ");cdecl;"), std::string::npos)
        << c.what << "\n" << converted.Result();
  }
}

// Mixes the three kinds of dummy function: F with a type, G known only from EXTERNAL and a CALL,
// and H of type CHARACTER with a length.
TEST(ArgumentForms, DummyProceduresInAFunctionWrapper) {
  Converted converted("fzero.f",
                      "      DOUBLE PRECISION FUNCTION FZERO(F, G, H, A)\n"
                      "      DOUBLE PRECISION F, A\n"
                      "      CHARACTER*4 H\n"
                      "      EXTERNAL F, G, H\n"
                      "      CALL G(A)\n"
                      "      FZERO = F(A)\n"
                      "      END\n");
  // Each procedure keeps its type statement, if it has one, and gets an EXTERNAL line. G has no
  // type in the source, so none is made up for it.
  EXPECT_EQ(converted.Block(),
            "cDEC$ ATTRIBUTES  DLLEXPORT :: FUNC_FZERO\n"
            "      SUBROUTINE FUNC_FZERO(RESULT_,F,G,H,A)\n"
            "      DOUBLEPRECISION RESULT_\n"
            "      DOUBLE PRECISION F\n"
            "      EXTERNAL F\n"
            "      EXTERNAL G\n"
            "      CHARACTER H*4\n"
            "      EXTERNAL H\n"
            "      DOUBLE PRECISION A\n"
            "      DOUBLEPRECISION FZERO\n"
            "      EXTERNAL FZERO\n"
            "      RESULT_ = FZERO(F,G,H,A)\n"
            "      END\n");
  // A CHARACTER function keeps its hidden length: the number it was declared with.
  EXPECT_EQ(converted.Implementation(),
            "\r\nprocedure _FUNC_FZERO(var RESULT_:double;F:pointer;G:pointer;H:pointer;var A:double;"
            "l__H:NativeInt);cdecl; external 'lapacklib.dll' name 'FUNC_FZERO';\r\n"
            "procedure FUNC_FZERO(var RESULT_:double;F:pointer;G:pointer;H:pointer;var A:double);\r\n"
            "begin\r\n"
            "  _FUNC_FZERO(RESULT_,F,G,H,A,4);\r\n"
            "end;\r\n");
}

// No argument is declared here, so each type comes from the first letter of the name. RESULT_
// takes its type from the function name HF, hence from the letter H.
TEST(ArgumentForms, ImplicitStatements) {
  struct Case {
    std::string implicit;
    std::vector<Expected> args;  // of FUNCTION HF(A, K)
  };
  const std::vector<Case> cases = {
      {"", {{"RESULT_", "REAL", "", "single"}, {"A", "REAL", "", "single"}, {"K", "INTEGER", "", "integer"}}},
      {"      IMPLICIT DOUBLE PRECISION (A-H,O-Z)\n",
       {{"RESULT_", "DOUBLE PRECISION", "", "double"}, {"A", "DOUBLE PRECISION", "", "double"}, {"K", "INTEGER", "", "integer"}}},
      {"      IMPLICIT REAL*8 (A-H, O-Z), INTEGER*2 (K)\n",
       {{"RESULT_", "REAL*8", "", "double"}, {"A", "REAL*8", "", "double"}, {"K", "INTEGER*2", "", "smallint"}}},
      {"      IMPLICIT COMPLEX (A)\n      IMPLICIT LOGICAL (A, H)\n",
       {{"RESULT_", "LOGICAL", "", "longbool"}, {"A", "LOGICAL", "", "longbool"}}},
      {"      IMPLICIT CHARACTER*3 (A)\n", {{"A", "CHARACTER", "*3", "char3"}}},
      {"      IMPLICIT NONE\n", {{"RESULT_", "", "", ""}, {"A", "", "", ""}, {"K", "", "", ""}}},
  };
  for (const Case& c : cases) {
    Converted converted("hf.f", "      FUNCTION HF(A, K)\n" + c.implicit + "      END\n");
    ExpectArgs(converted, c.args, c.implicit);
  }
}

// In fixed-form Fortran the statement ends at column 72, and what stands beyond it is a card
// number that must not reach the parser.
TEST(ArgumentForms, CardSequenceNumbersAreNotRead) {
  const std::string text =
      "      SUBROUTINE CARD(N, X)                                             CARD0010\n"
      "      INTEGER N                                                         CARD0020\r\n"
      "      DOUBLE PRECISION X(N,                                             CARD0030\n"
      "     $                   N)                                             CARD0040\n"
      "      END                                                               CARD0050\n";
  Converted converted("card.f", text);
  EXPECT_TRUE(converted.ErrorLines().empty());
  // The bracket of X runs over a continuation line. Reading CARD0030 as part of the statement
  // would put it between the two dimensions.
  EXPECT_EQ(converted.Arg("X").PascalType, "ary2double");
  EXPECT_NE(converted.Result().find("procedure CARD(var N:integer;var X:ary2double);cdecl;"), std::string::npos);
  // The marker ending the added block is 18 characters long with its line feed. After it the
  // source must follow byte for byte, card numbers and the single CR included.
  EXPECT_EQ(converted.File().substr(converted.File().find("c<fin ajout VORK>\n") + 18), text);
  // A line of exactly 72 characters keeps its CR.
  Converted exact("card.f", "      SUBROUTINE CARD(N)\r\n      INTEGER" + std::string(58, ' ') + "N\r\n      END\r\n");
  // The 13 characters up to INTEGER and 58 blanks put N in column 72, the last one read, so the CR
  // is character 73 and the cut must not take N with it.
  EXPECT_EQ(exact.Arg("N").PascalType, "integer");
}

}  // namespace
}  // namespace brimtal
