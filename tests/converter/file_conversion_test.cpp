/*
 * Converts Fortran sources held in memory and checks the two results: the source file with its
 * export block on top, and the Pascal text that declares the routine. Tests of a single file pass
 * it through Converted and read back its text, its error lines and what was found out about the
 * arguments. Tests of several files or runs drive ConversionRun themselves; the store keeps the
 * files and counts the rewrites, the host gathers the error lines, and both go on adding up from
 * run to run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "converter/conversion_run.h"
#include "converter/export_block.h"
#include "helpers/converted_file.h"
#include "helpers/memory_source_store.h"

namespace brimtal {
namespace {

using testing::Converted;
using testing::MemorySourceStore;
using testing::RecordingHost;

TEST(ConvertFile, HeaderAcceptanceAndRejection) {
  struct Case {
    std::string header;
    bool accepted;
  };
  // The file is dgemm.f, and the routine must be a SUBROUTINE or FUNCTION of exactly that name, in
  // capitals or not. DGEMMX and DGEM fail on the name, RECURSIVE on the word in front, and DGEMM A
  // because only an opening bracket or the end may follow the name.
  const std::vector<Case> cases = {
      {"      SUBROUTINE DGEMM", true},
      {"      SUBROUTINE DGEMM (TRANSA, TRANSB)", true},
      {"      subroutine dgemm(a)", true},
      {"      SUBROUTINE DGEMM()", true},
      {"      FUNCTION DGEMM(X)", true},
      {"      DOUBLE PRECISION FUNCTION DGEMM(X)", true},
      {"      SUBROUTINE DGEMMX(A)", false},
      {"      SUBROUTINE DGEM(A)", false},
      {"      PROGRAM MAIN", false},
      {"      RECURSIVE SUBROUTINE DGEMM(A)", false},
      {"      SUBROUTINE DGEMM A", false},
      {"      CALL DGEMM(A)", false},
  };
  for (const Case& c : cases) {
    const std::string text = c.header + "\n      END\n";
    Converted converted("dgemm.f", text);
    EXPECT_EQ(converted.Rewritten(), c.accepted) << c.header;
    if (c.accepted) {
      EXPECT_TRUE(converted.ErrorLines().empty()) << c.header;
    } else {
      ASSERT_EQ(converted.ErrorLines().size(), 1u) << c.header;
      // The path, " : " and the statement as the reader gave it.
      std::string statement = c.header.substr(c.header.find_first_not_of(' '));
      for (char& ch : statement)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
      EXPECT_EQ(converted.ErrorLines()[0], "src/dgemm.f : " + statement);
      EXPECT_EQ(converted.File(), text);
      EXPECT_EQ(converted.Interface(), "");
    }
  }
}

TEST(ConvertFile, CommentLineAtTheEndIsAStatementToo) {
  // The second line has no line end, and so comes through as the statement C LAST instead of being
  // dropped as a comment like the first.
  Converted converted("dgemm.f", "* first\nC last");
  EXPECT_EQ(converted.ErrorLines(), (std::vector<std::string>{"src/dgemm.f : C LAST"}));
}

TEST(ConvertFile, HeaderWithoutListFinishesAtOnce) {
  Converted converted("dgemm.f", "      SUBROUTINE DGEMM\n      INTEGER N\n      END\n");
  // Without a list there is no argument to look for, so reading ends at the header and the quoted
  // source holds that one statement. INTEGER N is not read.
  EXPECT_EQ(converted.Interface(),
            "{\r\nSUBROUTINE DGEMM}\r\nprocedure DGEMM();cdecl; external 'lapacklib.dll';");
}

TEST(ConvertFile, EmptyListReadsTheWholeText) {
  Converted converted("dgemm.f", "      SUBROUTINE DGEMM()\n      INTEGER N\n      END\n");
  // Empty brackets do not stop the reading as a missing list does: the quoted source runs to END.
  EXPECT_EQ(converted.Interface(),
            "{\r\nSUBROUTINE DGEMM()\r\nINTEGER N\r\nEND}\r\nprocedure DGEMM();cdecl; external 'lapacklib.dll';");
}

TEST(ConvertFile, DeclarationSuffixesAndKinds) {
  struct Expected {
    // A kind goes into the Fortran type, while a character length or array bounds go into spec.
    // REAL A*8 gives REAL*8 with an empty spec; CHARACTER B*2 gives CHARACTER with *2.
    std::string key, fortranType, spec, pascalType;
  };
  struct Case {
    std::string declarations;
    std::vector<Expected> args;
  };
  // INTEGER A*2(3), B shows both rules at once: A becomes INTEGER*2 with the bounds (3), hence
  // arysmallint, and B stays a plain INTEGER because a suffix belongs to its own name. Bounds
  // given by DIMENSION go to the names that have none: A gets (N,*), B keeps (3). One bound gives
  // ary, two give ary2.
  const std::vector<Case> cases = {
      {"      CHARACTER*1 A, B*2\n", {{"A", "CHARACTER", "*1", "char"}, {"B", "CHARACTER", "*2", "char2"}}},
      {"      CHARACTER A*(*), B\n", {{"A", "CHARACTER", "*(*)", "char256"}, {"B", "CHARACTER", "", "char"}}},
      {"      DOUBLE PRECISION A( LDA, * ), B( * )\n",
       {{"A", "DOUBLE PRECISION", "(LDA,*)", "ary2double"}, {"B", "DOUBLE PRECISION", "(*)", "arydouble"}}},
      {"      DOUBLE   PRECISION A, B\n", {{"A", "DOUBLE PRECISION", "", "double"}, {"B", "DOUBLE PRECISION", "", "double"}}},
      {"      REAL*8 A(N), B\n", {{"A", "REAL*8", "(N)", "arydouble"}, {"B", "REAL*8", "", "double"}}},
      {"      COMPLEX*16 A(*), B\n", {{"A", "COMPLEX*16", "(*)", "aryTDoubleComplex"}, {"B", "COMPLEX*16", "", "TDoubleComplex"}}},
      {"      REAL A*8, B\n", {{"A", "REAL*8", "", "double"}, {"B", "REAL", "", "single"}}},
      {"      INTEGER(8) A, B(2)\n", {{"A", "INTEGER(8)", "", "int64"}, {"B", "INTEGER(8)", "(2)", "aryint64"}}},
      {"      INTEGER A*2(3), B\n", {{"A", "INTEGER*2", "(3)", "arysmallint"}, {"B", "INTEGER", "", "integer"}}},
      {"      LOGICAL\tA, B\n", {{"A", "LOGICAL", "", "longbool"}, {"B", "LOGICAL", "", "longbool"}}},
      {"      DOUBLE PRECISION, INTENT( IN ) :: A\n      REAL :: B\n",
       {{"A", "DOUBLE PRECISION", "", "double"}, {"B", "REAL", "", "single"}}},
      {"      COMPLEX*16 :: A\n      INTEGER*4::B\n", {{"A", "COMPLEX*16", "", "TDoubleComplex"}, {"B", "INTEGER*4", "", "integer"}}},
      {"      INTEGER, DIMENSION( N, * ), INTENT( OUT ) :: A, B(3)\n",
       {{"A", "INTEGER", "(N,*)", "ary2integer"}, {"B", "INTEGER", "(3)", "aryinteger"}}},
      {"      CHARACTER(LEN=1), INTENT(IN) :: A, B*3\n", {{"A", "CHARACTER", "(LEN=1)", "char"}, {"B", "CHARACTER", "*3", "char3"}}},
      {"      INTEGER :: A = 1, B\n", {{"A", "INTEGER", "", "integer"}, {"B", "INTEGER", "", "integer"}}},
      // Not declared, or named only in other statements: Fortran's implicit types.
      {"      EXTERNAL LSAME\n      A = 0\n      B = 1\n", {{"A", "REAL", "", "single"}, {"B", "REAL", "", "single"}}},
      {"      INCLUDE 'x.h'\n      INTEGER A, B\n", {{"A", "INTEGER", "", "integer"}, {"B", "INTEGER", "", "integer"}}},
  };
  for (const Case& c : cases) {
    Converted converted("sub.f", "      SUBROUTINE SUB(A, B)\n" + c.declarations + "      END\n");
    for (const Expected& e : c.args) {
      const Targ& arg = converted.Arg(e.key);
      EXPECT_EQ(arg.FortranType, e.fortranType) << c.declarations << e.key;
      EXPECT_EQ(arg.Spec, e.spec) << c.declarations << e.key;
      EXPECT_EQ(arg.PascalType, e.pascalType) << c.declarations << e.key;
    }
  }
}

TEST(ConvertFile, KindStaysWithTheTypeInTheWrapper) {
  Converted converted("zf.f",
                      "      COMPLEX*16 FUNCTION ZF(CX, N, X)\n"
                      "      COMPLEX*16 CX(*)\n"
                      "      INTEGER(8) N\n"
                      "      REAL X*8\n"
                      "      END\n");
  // Compared up to the end marker, so neither that marker nor the source takes part. REAL X*8
  // comes out as REAL*8 X; the other types keep the spelling of the source.
  EXPECT_EQ(converted.File().substr(0, converted.File().find("c<fin")),
            "c<ajout VORK>\n"
            "cDEC$ ATTRIBUTES  DLLEXPORT :: FUNC_ZF\n"
            "      SUBROUTINE FUNC_ZF(RESULT_,CX,N,X)\n"
            "      COMPLEX*16 RESULT_\n"
            "      COMPLEX*16 CX(*)\n"
            "      INTEGER(8) N\n"
            "      REAL*8 X\n"
            "      COMPLEX*16 ZF\n"
            "      EXTERNAL ZF\n"
            "      RESULT_ = ZF(CX,N,X)\n"
            "      END\n");
}

TEST(ConvertFile, FunctionTypedByALaterStatement) {
  Converted converted("disnan.f",
                      "      FUNCTION DISNAN( DIN )\n"
                      "      DOUBLE PRECISION DIN\n"
                      "      LOGICAL DISNAN\n"
                      "      DISNAN = DIN.NE.DIN\n"
                      "      END\n");
  // By its first letter DISNAN would be REAL; the LOGICAL statement overrides that. The result
  // counts among the names still to be met, or reading would have ended at DIN.
  EXPECT_EQ(converted.Arg("RESULT_").FortranType, "LOGICAL");
  EXPECT_EQ(converted.Arg("RESULT_").PascalType, "longbool");
  EXPECT_EQ(converted.Arg("DIN").PascalType, "double");
  // Reading stopped at the statement that typed the result.
  EXPECT_EQ(converted.Interface(),
            "{\r\nFUNCTION DISNAN( DIN )\r\nDOUBLE PRECISION DIN\r\nLOGICAL DISNAN}\r\n"
            "procedure FUNC_DISNAN(var RESULT_:longbool;var DIN:double);");
  // The wrapper declares the function as well as RESULT_ with that type, since an external
  // function left undeclared would be taken for REAL here.
  EXPECT_NE(converted.File().find("      LOGICAL RESULT_\n      DOUBLE PRECISION DIN\n      LOGICAL DISNAN\n"
                                  "      EXTERNAL DISNAN\n      RESULT_ = DISNAN(DIN)\n"),
            std::string::npos);
}

TEST(ConvertFile, ImplicitTypesFollowTheFirstLetter) {
  Converted integerResult("ifoo.f", "      FUNCTION IFOO(X, KOUNT)\n      END\n");
  EXPECT_EQ(integerResult.Arg("RESULT_").FortranType, "INTEGER");
  EXPECT_EQ(integerResult.Arg("X").FortranType, "REAL");
  EXPECT_EQ(integerResult.Arg("KOUNT").FortranType, "INTEGER");
  EXPECT_NE(integerResult.File().find("      INTEGER RESULT_\n      REAL X\n      INTEGER KOUNT\n      INTEGER IFOO\n"),
            std::string::npos);
  Converted realResult("foo.f", "      FUNCTION FOO\n      END\n");
  EXPECT_EQ(realResult.Arg("RESULT_").PascalType, "single");
  // With no list, RESULT_ is the wrapper's only argument, and the function reference still needs
  // its empty brackets, FOO(), to be a call.
  EXPECT_NE(realResult.File().find("      SUBROUTINE FUNC_FOO(RESULT_)\n      REAL RESULT_\n      REAL FOO\n"
                                   "      EXTERNAL FOO\n      RESULT_ = FOO()\n      END\n"),
            std::string::npos);
}

TEST(ConvertFile, ReservedWordArgumentsKeepTheirFortranName) {
  Converted converted("dlagtf.f",
                      "      REAL FUNCTION DLAGTF(N, IN, TYPE)\n"
                      "      INTEGER N, IN(*)\n"
                      "      CHARACTER TYPE\n"
                      "      END\n");
  // IN and TYPE are reserved words in Pascal but not in Fortran, so only the Pascal side gets the
  // trailing underscore.
  EXPECT_NE(converted.File().find("      SUBROUTINE FUNC_DLAGTF(RESULT_,N,IN,TYPE)\n      REAL RESULT_\n"
                                  "      INTEGER N\n      INTEGER IN(*)\n      CHARACTER TYPE\n"),
            std::string::npos);
  EXPECT_NE(converted.Result().find("procedure FUNC_DLAGTF(var RESULT_:single;var N:integer;var IN_:aryinteger;var "
                                    "TYPE_:char);\r\n"),
            std::string::npos);
  // A character argument brings a length with it, placed after the other arguments: the parameter
  // l__TYPE_ in the declaration and length(TYPE_) in the call.
  EXPECT_NE(converted.Result().find("l__TYPE_:NativeInt);"), std::string::npos);
  EXPECT_NE(converted.Result().find("(RESULT_,N,IN_,TYPE_,length(TYPE_));"), std::string::npos);
}

TEST(ConvertFile, ArgumentNamedTwiceCountsTwice) {
  Converted converted("sub.f",
                      "      SUBROUTINE SUB(A, B)\n"
                      "      INTEGER A\n"
                      "      REAL A\n"
                      "      DOUBLE PRECISION B\n"
                      "      END\n");
  // Reading ends once as many declarations have been met as there are arguments. A counts twice
  // here, which makes 2 for SUB(A, B), and its later type REAL replaces INTEGER.
  EXPECT_EQ(converted.Arg("A").FortranType, "REAL");
  EXPECT_EQ(converted.Arg("B").FortranType, "REAL");  // implicit: reading stopped before its declaration
  EXPECT_EQ(converted.Interface(),
            "{\r\nSUBROUTINE SUB(A, B)\r\nINTEGER A\r\nREAL A}\r\n"
            "procedure SUB(var A:single;var B:single);cdecl; external 'lapacklib.dll';");
}

TEST(ConvertFile, OnlyTypeDeclarationsCountAnArgumentAsMet) {
  Converted converted("sub.f",
                      "      SUBROUTINE SUB(A, B)\n"
                      "      INTEGER A\n"
                      "      A = 1\n"
                      "      DIMENSION B(2)\n"
                      "      EXTERNAL A\n"
                      "      DOUBLE PRECISION B\n"
                      "      B(1) = 0\n"
                      "      END\n");
  // DIMENSION B(2) comes before the type and is kept until then, so B ends up as an array of
  // double. A = 1, DIMENSION and EXTERNAL add nothing to the count; otherwise reading would stop
  // before DOUBLE PRECISION B.
  EXPECT_EQ(converted.Arg("B").PascalType, "arydouble");
  // EXTERNAL makes A a procedure argument, passed as a pointer without var although it was
  // declared INTEGER.
  EXPECT_EQ(converted.Interface(),
            "{\r\nSUBROUTINE SUB(A, B)\r\nINTEGER A\r\nA = 1\r\nDIMENSION B(2)\r\nEXTERNAL A\r\nDOUBLE PRECISION B}\r\n"
            "procedure SUB(A:pointer;var B:arydouble);cdecl; external 'lapacklib.dll';");
}

TEST(ConvertFile, OnlyCommentsGiveAnErrorLine) {
  const std::string text = "* a comment\nc another\n\n";
  Converted converted("empty.f", text);
  // The text is not blank but holds no statement, so the error line has nothing after the colon.
  // Truly blank files, in the next test, give no line.
  EXPECT_EQ(converted.ErrorLines(), (std::vector<std::string>{"src/empty.f : "}));
  EXPECT_FALSE(converted.Rewritten());
  EXPECT_EQ(converted.File(), text);
  EXPECT_EQ(converted.Run().FileCount, 1);
}

TEST(ConvertFile, BlankFilesAreCountedAndSkipped) {
  // A NUL counts as blank here. Its string needs the length 2, or the literal would end before the
  // line feed and be an empty string.
  for (const std::string& text : {std::string(), std::string(" \t\r\n\n  "), std::string("\0\n", 2)}) {
    Converted converted("blank.f", text);
    EXPECT_TRUE(converted.ErrorLines().empty());
    EXPECT_FALSE(converted.Rewritten());
    EXPECT_EQ(converted.Run().FileCount, 1);
    EXPECT_EQ(converted.Interface(), "");
  }
}

TEST(ConvertFile, LongWrapperLinesAreFoldedAtColumn72) {
  // The names run to 170 characters, so the source's header line is 209 long and takes four lines,
  // as does the wrapper's SUBROUTINE line of 207.
  std::string header = "      DOUBLE PRECISION FUNCTION DLONG(";
  std::string args;
  for (int i = 1; i <= 30; ++i) {
    if (i > 1) args += ',';
    args += "ARG" + std::to_string(i);
  }
  // Written as fixed form too: the source's own statements go on past column 72.
  const std::string source = header + args + ")\n      INTEGER " + args + "\n";
  std::string fixed;
  for (size_t start = 0; start < source.size();) {
    size_t end = source.find('\n', start);
    const std::string line = source.substr(start, end - start);
    // The first line keeps 72 columns; later ones carry 66 characters, as the continuation prefix
    // takes six.
    fixed += line.substr(0, 72) + "\n";
    for (size_t at = 72; at < line.size(); at += 66) fixed += "     $" + line.substr(at, 66) + "\n";
    start = end + 1;
  }
  Converted converted("dlong.f", fixed + "      END\n");
  const std::string& file = converted.File();
  const std::string subroutine = "      SUBROUTINE FUNC_DLONG(RESULT_," + args + ")";
  // The same cuts as above but with &, which tells the folded wrapper from the folded source.
  std::string expected = subroutine.substr(0, 72) + "\n";
  for (size_t at = 72; at < subroutine.size(); at += 66) expected += "     &" + subroutine.substr(at, 66) + "\n";
  EXPECT_NE(file.find(expected), std::string::npos);
  size_t start = 0;
  while (start < file.find("c<fin")) {
    size_t end = file.find('\n', start);
    EXPECT_LE(end - start, 72u) << file.substr(start, end - start);
    start = end + 1;
  }
}

TEST(ExportBlock, FoldsOnlyPastColumn72) {
  std::string block;
  AppendFixedFormLine(block, std::string(72, 'X'));
  EXPECT_EQ(block, std::string(72, 'X') + "\n");
  // AppendFixedFormLine adds to the text it is given, so that text is emptied first. The 139
  // characters then split into 72, 66 and 1.
  block.clear();
  AppendFixedFormLine(block, std::string(72 + 66 + 1, 'Y'));
  EXPECT_EQ(block, std::string(72, 'Y') + "\n     &" + std::string(66, 'Y') + "\n     &Y\n");
}

TEST(ConvertFile, RepeatedRunsReplaceTheBlock) {
  MemorySourceStore store;
  RecordingHost host;
  const std::string body = "      SUBROUTINE S(A)\r\n      INTEGER A\r\n      END\r\n";
  store.files["src/s.f"] = body;
  ConversionRun run(store, host);
  const std::string first = run.RunToText("src/*.f");
  const std::string once = store.files["src/s.f"];
  EXPECT_EQ(once, "c<ajout VORK>\ncDEC$ ATTRIBUTES  DLLEXPORT :: S\nc<fin ajout VORK>\n" + body);
  // The same run object is used throughout, so its result and FileCount must start afresh with
  // each call.
  EXPECT_EQ(run.RunToText("src/*.f"), first);
  EXPECT_EQ(store.files["src/s.f"], once);
  EXPECT_EQ(store.rewrites, 1);  // nothing changed: not written again
  EXPECT_EQ(run.FileCount, 1);

  // A block that no longer matches the routine is replaced.
  store.files["src/s.f"] = "c<ajout VORK>\ncDEC$ ATTRIBUTES  DLLEXPORT :: OLD\nc<fin ajout VORK>\n" + body;
  EXPECT_EQ(run.RunToText("src/*.f"), first);
  EXPECT_EQ(store.files["src/s.f"], once);
  EXPECT_EQ(store.rewrites, 2);
  // The same bytes in another order (the block below a comment) are rewritten too.
  store.files["src/s.f"] = "* head\n" + once;
  run.RunToText("src/*.f");
  EXPECT_EQ(store.files["src/s.f"].rfind("c<ajout VORK>\n", 0), 0u);
  EXPECT_EQ(store.rewrites, 3);
}

TEST(ConvertFile, BlockRemovalRules) {
  const std::string block = "c<ajout VORK>\ncDEC$ ATTRIBUTES  DLLEXPORT :: OLD\nc<fin ajout VORK>\n";
  const std::string body = "      SUBROUTINE S\n      END\n";
  const std::string fresh = "c<ajout VORK>\ncDEC$ ATTRIBUTES  DLLEXPORT :: S\nc<fin ajout VORK>\n";
  struct Case {
    const char* what;
    std::string before, after;
  };
  // A block is removed only if both markers are found with LF line ends; everything else is kept
  // as the file's own text. One block goes per conversion, so of two in a row the second remains.
  const std::vector<Case> cases = {
      {"block at the top", block + body, fresh + body},
      {"block in the middle", "* head\n" + block + body, fresh + "* head\n" + body},
      {"start marker without end", "c<ajout VORK>\n" + body, fresh + "c<ajout VORK>\n" + body},
      {"markers changed to CR LF by an editor",
       "c<ajout VORK>\r\ncDEC$ ATTRIBUTES  DLLEXPORT :: S\r\nc<fin ajout VORK>\r\n" + body,
       fresh + "c<ajout VORK>\r\ncDEC$ ATTRIBUTES  DLLEXPORT :: S\r\nc<fin ajout VORK>\r\n" + body},
      {"only the first block goes", block + block + body, fresh + block + body},
  };
  for (const Case& c : cases) {
    Converted converted("s.f", c.before);
    EXPECT_EQ(converted.File(), c.after) << c.what;
  }
}

TEST(ConvertFile, StopNameIsMetWithoutCase) {
  MemorySourceStore store;
  RecordingHost host;
  store.files["src/dgemm.f"] = "      SUBROUTINE DGEMM\n      END\n";
  store.files["src/dscal.f"] = "      SUBROUTINE DSCAL\n      END\n";
  RunOptions options;
  options.stopName = "dGemm";
  ConversionRun run(store, host, options);
  run.RunToText("src/*.f");
  // The name is reported to the host once and the run goes on: both files are rewritten.
  EXPECT_EQ(host.found, 1);
  EXPECT_EQ(store.rewrites, 2);
  options.stopName = " DGEMM";  // not trimmed
  ConversionRun padded(store, host, options);
  padded.RunToText("src/*.f");
  // The host is shared with the first run, so 1 means that the padded name was not met.
  EXPECT_EQ(host.found, 1);
}

TEST(ConversionRun, SecondDeclarationOfAnEntryIsNotRepeated) {
  MemorySourceStore store;
  RecordingHost host;
  const std::string xerbla = "      SUBROUTINE XERBLA(SRNAME)\n      CHARACTER*6 SRNAME\n      END\n";
  store.files["blas/xerbla.f"] = xerbla;
  store.files["src/xerbla.f"] = xerbla;
  ConversionRun run(store, host);
  // blas comes first, so its declaration stands and the second file leaves a remark in its place.
  const std::string result = run.RunToText("blas/*.f\r\nsrc/*.f");
  EXPECT_NE(result.find("// FICHIERS DE : src/\r\n\r\n{XERBLA : d\xE9j\xE0 d\xE9" "clar\xE9 ; src/xerbla.f non "
                        "repris}\r\n\r\n\r\nimplementation\r\n"),
            std::string::npos);
  EXPECT_EQ(result.find("procedure _XERBLA("), result.rfind("procedure _XERBLA("));
  // The source still gets its block, though it is not declared again. 14 is the length of the
  // start marker with its line end.
  EXPECT_EQ(store.files["src/xerbla.f"].substr(0, 14), "c<ajout VORK>\n");
  EXPECT_TRUE(host.errorLines.empty());
}

TEST(ConversionRun, EmptyPatternTextGivesTheFrame) {
  MemorySourceStore store;
  RecordingHost host;
  ConversionRun run(store, host);
  for (const char* patterns : {"", "   \r\nsrc/*.f"}) {
    EXPECT_EQ(run.RunToText(patterns),
              "Liste des types tableaux \xE0 cr\xE9" "er :\r\n;\r\n\r\ninterface\r\n\r\nimplementation\r\n");
    EXPECT_EQ(run.FileCount, 0);
  }
}

TEST(ConversionRun, DefaultPatternsWithoutFiles) {
  MemorySourceStore store;
  RecordingHost host;
  ConversionRun run(store, host);
  // Each pattern gives its folder heading even when no file fits, the path being cut after its
  // last separator.
  EXPECT_EQ(run.RunToText("C:\\DEV\\FORTRAN\\lapack_3.1.1\\BLAS\\SRC\\*.f\r\nC:\\DEV\\FORTRAN\\lapack_3.1.1\\SRC\\*.f"),
            "Liste des types tableaux \xE0 cr\xE9" "er :\r\n"
            ";\r\n"
            "\r\n"
            "interface\r\n"
            "\r\n"
            "\r\n"
            "// FICHIERS DE : C:\\DEV\\FORTRAN\\lapack_3.1.1\\BLAS\\SRC\\\r\n"
            "\r\n"
            "\r\n"
            "\r\n"
            "// FICHIERS DE : C:\\DEV\\FORTRAN\\lapack_3.1.1\\SRC\\\r\n"
            "\r\n"
            "\r\n"
            "implementation\r\n");
}

TEST(ConversionRun, PatternsStopAtTheFirstBlankLineAndAreTrimmed) {
  MemorySourceStore store;
  RecordingHost host;
  store.files["a/x.f"] = "      SUBROUTINE X\n      END\n";
  store.files["b/y.f"] = "      SUBROUTINE Y\n      END\n";
  ConversionRun run(store, host);
  const std::string result = run.RunToText("  a/*.f \t\r\n\r\nb/*.f");
  EXPECT_NE(result.find("// FICHIERS DE : a/\r\n"), std::string::npos);
  EXPECT_EQ(result.find("// FICHIERS DE : b/"), std::string::npos);
  EXPECT_EQ(host.processed, (std::vector<std::string>{"a/x.f"}));
}

TEST(ConversionRun, ErrorLinesAreCountedPerRun) {
  MemorySourceStore store;
  RecordingHost host;
  store.files["src/bad.f"] = "      PROGRAM BAD\n      END\n";
  ConversionRun run(store, host);
  run.RunToText("src/*.f");
  run.RunToText("src/*.f");
  // The run starts its count again each time, while the host keeps the lines of both runs.
  EXPECT_EQ(run.ErrorLineCount(), 1);
  EXPECT_EQ(host.errorLines.size(), 2u);
  EXPECT_EQ(host.errorLines[1], "src/bad.f : PROGRAM BAD");
}

TEST(ConversionRun, FinalMessage) { EXPECT_EQ(FinalMessage(0), "Fin - 0 fichiers trait\xE9s"); }

}  // namespace
}  // namespace brimtal
