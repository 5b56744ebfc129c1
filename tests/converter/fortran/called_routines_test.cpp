// The routines a routine's statement lines may call: after CALL, in EXTERNAL statements, and the
// names before a bracket, never its own arguments nor quoted text.
#include "converter/fortran/called_routines.h"

#include <gtest/gtest.h>

#include "converter/fortran/arg_table.h"
#include "converter/pascal/type_mapping.h"

namespace brimtal {
namespace {

// N, F and A are the arguments in every case, so no case expects them back, not even F after CALL
// or in EXTERNAL. The lines go in one at a time and in order, since a continuation line or an open
// quote depends on the line before it, and Finish comes after the last.
CalledRoutines Look(const std::vector<std::string>& lines, SourceForm form = SourceForm::Fixed) {
  ArgTable args;
  TypeMapper typing;
  for (const char* name : {"N", "F", "A"}) args.SetArg(name, "", "", typing);
  CallLook look(args);
  for (const std::string& line : lines) look.StatementLine(line, form);
  return look.Finish();
}

using Names = std::vector<std::string>;

TEST(CalledRoutines, CallsExternalsAndNamesBeforeABracket) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    SourceForm form;
    // Both lists are compared whole and in order, so the expected names stand alphabetically, not
    // as they are met: in the first case XERBLA is called before DONE but listed after it. Names
    // from lower case text are expected in upper case.
    Names called, beforeBracket;
  };
  // A called name is not repeated in beforeBracket, although DGETRF has a bracket, and keywords
  // are not filtered out of that list, hence IF. In the free form case the ";" ends the EXTERNAL
  // list, so ILAENV counts only as a name before a bracket.
  const Case cases[] = {
      {"CALL, after a logical IF and a label too, without a bracket",
       {"      CALL DGETRF( N, N, A, N, IPIV, INFO )\r", "      IF( INFO.NE.0 ) CALL XERBLA( 'DGESV ', -INFO )",
        "   10 CALL DONE"},
       SourceForm::Fixed,
       {"DGETRF", "DONE", "XERBLA"},
       {"IF"}},
      {"EXTERNAL with continuation lines; a continuation of another statement is no EXTERNAL",
       {"      EXTERNAL           DLAMCH, LSAME,", "     $                   XERBLA", "      X = Y +", "     $    Z"},
       SourceForm::Fixed,
       {"DLAMCH", "LSAME", "XERBLA"},
       {}},
      {"functions and arrays before a bracket, intrinsics among them; the arguments left out",
       {"      X = DLAMCH( 'E' ) + MAX( W( 1 ), A( 1 ) )", "      CALL F( N )", "      EXTERNAL F"},
       SourceForm::Fixed,
       {},
       {"DLAMCH", "MAX", "W"}},
      {"quoted text, on its line and past its end, and columns past 72",
       {"      PRINT *, 'CALL XERBLA(1)', \"ILAENV(\"", "      PRINT *, 'it goes", "     $ on CALL FOO', BAR(1)",
        "      X = 1                                                             CALL ZZZ"},
       SourceForm::Fixed,
       {},
       {"BAR"}},
      {"free form: lower case, \"&\" continuations, \";\" and \"!\" comments",
       {"  call dgemm('N', 'N', m, n, k, one, a, lda, &", "     & b, ldb, zero, c, ldc) ! CALL FOO(1)",
        "  external :: xerbla; y = ilaenv(1, 'X', ' ', n, n, n, n)", "#ifdef CALL_IT", "  call &", "   & dtrsm(x)"},
       SourceForm::Free,
       {"DGEMM", "DTRSM", "XERBLA"},
       {"ILAENV"}},
  };
  for (const Case& c : cases) {
    const CalledRoutines names = Look(c.lines, c.form);
    EXPECT_EQ(names.called, c.called) << c.what;
    EXPECT_EQ(names.beforeBracket, c.beforeBracket) << c.what;
  }
}

}  // namespace
}  // namespace brimtal
