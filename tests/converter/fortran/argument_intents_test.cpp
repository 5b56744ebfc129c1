// Which arguments a routine's statements declare with an INTENT or give a value to, read
// statement by statement; and the quick look over the raw lines that spares most routines
// that reading, which must never miss what the reading finds.
#include "converter/fortran/argument_intents.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "converter/fortran/arg_table.h"
#include "converter/pascal/type_mapping.h"
#include "helpers/temp_folder.h"

namespace brimtal {
namespace {

std::vector<std::string> AssignedNames(std::string_view statement) {
  std::vector<std::string> names;
  ForEachAssignedName(statement, [&](std::string_view name) { names.emplace_back(name); });
  return names;
}

TEST(ArgumentIntents, NamesAStatementGivesAValueTo) {
  struct Case {
    const char* statement;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"N = 0", {"N"}},
      {"A( I, J ) = ZERO", {"A"}},
      {"C( 1:3 ) = 'ABC'", {"C"}},
      {"A(I)(2:3) = B", {"A"}},
      {"X%RE = 1", {"X"}},
      {"10 N = N + 1", {"N"}},
      {"IF( N.LT.0 ) INFO = -1", {"INFO"}},
      {"IF( A.EQ.B .AND. C(1).GT.0 ) X(2) = 3", {"X"}},
      {"WHERE( A.GT.0 ) A = 0", {"A"}},
      {"IF( N.EQ.0 ) THEN", {}},
      {"IF( X ) 10, 20, 30", {}},
      {"DO 10 I = 1, N", {"I"}},
      {"DO 10, K = 1, N, 2", {"K"}},
      {"DO J = N, 1, -1", {"J"}},
      {"DOX = 1", {"DOX"}},
      {"DO WHILE( N.GT.0 )", {}},
      {"READ( 5, * ) N, A( 1 ), ( B( I ), I = 1, M )", {"N", "A", "I", "B"}},
      {"READ *, X", {"X"}},
      {"READ( UNIT = 5, FMT = *, IOSTAT = IOS ) N", {"IOS", "N"}},
      {"WRITE( *, *, IOSTAT = IOS ) N", {"IOS"}},
      {"INQUIRE( FILE = F, EXIST = THERE, UNIT = U )", {"THERE"}},
      {"ASSIGN 10 TO LABEL", {"LABEL"}},
      {"IF( N.EQ.0 ) READ( 5, * ) M", {"M"}},
      {"CALL DSCAL( N, ALPHA, X, 1 )", {}},
      {"IF( A.EQ.B ) CALL F( X )", {}},
      {"X = A .EQ. B", {"X"}},
      {"IF( A == B ) X = 1", {"X"}},
      {"IF( A <= B ) X = 1", {"X"}},
      {"P => T", {}},
      {"PARAMETER ( ONE = 1.0D+0 )", {}},
      {"WRITE( 6, FMT = 10 ) N", {}},
      {"INTEGER :: N", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(AssignedNames(c.statement), c.names) << c.statement;
}

TEST(ArgumentIntents, IntentAttributesAndStatements) {
  struct Case {
    const char* statement;
    ArgIntent intent;
    std::vector<std::string_view> names;
  };
  const Case cases[] = {
      {"INTEGER, INTENT( IN ) :: LDA, LDB", ArgIntent::In, {"LDA", "LDB"}},
      {"DOUBLE PRECISION, INTENT(INOUT) :: A( LDA, * ), X", ArgIntent::InOut, {"A", "X"}},
      {"REAL(WP), DIMENSION(N), INTENT( IN OUT ) :: V", ArgIntent::InOut, {"V"}},
      {"INTEGER, INTENT(OUT) :: INFO", ArgIntent::Out, {"INFO"}},
      {"INTENT(IN) :: N", ArgIntent::In, {"N"}},
      {"INTENT(OUT) X, Y", ArgIntent::Out, {"X", "Y"}},
      {"INTEGER INTENTS", ArgIntent::Unknown, {}},
      {"INTEGER, INTENT(IN) N", ArgIntent::Unknown, {}},  // the attribute needs "::"
      {"10 INTEGER, INTENT(IN) :: K", ArgIntent::In, {"K"}},
      {"INT E, INTENT(IN) :: N", ArgIntent::Unknown, {}},  // no declaration
  };
  for (const Case& c : cases) {
    const IntentDeclaration declaration = ReadIntentDeclaration(c.statement);
    EXPECT_EQ(declaration.intent, c.intent) << c.statement;
    EXPECT_EQ(declaration.names, c.names) << c.statement;
  }
  EXPECT_EQ(IntentOfSpec(" in out "), ArgIntent::InOut);
  EXPECT_EQ(IntentOfSpec("INOUTX"), ArgIntent::Unknown);
}

// The argument table of a routine: its header's names, untyped.
ArgTable Arguments(const std::vector<std::string_view>& names) {
  ArgTable args;
  TypeMapper mapper;
  for (std::string_view name : names) args.SetArg(name, "", "", mapper);
  return args;
}

TEST(ArgumentIntents, StatementsOfTheRoutineUpToItsEnd) {
  const ArgTable args = Arguments({"N", "A", "B", "INFO", "L"});
  const std::string text =
      "      SUBROUTINE S( N, A, B, INFO, L )\n"
      "      INTEGER, INTENT( OUT ) :: INFO\n"
      "      INTEGER N, L\n"
      "      DOUBLE PRECISION A( * ), B\n"
      "*     A = 0 in a comment\n"
      "      PRINT *, 'B = 1'\n"
      "      INFO = 0\n"
      "      IF( N.GT.0 )\n"
      "     $   A( 1 ) = B\n"
      "      END\n"
      "      SUBROUTINE T( L )\n"
      "      L = 1\n"
      "      END\n";
  const StatementIntents intents = ReadStatementIntents(text, SourceForm::Fixed, args);
  EXPECT_EQ(intents.declared, (std::vector<ArgIntent>{ArgIntent::Unknown, ArgIntent::Unknown, ArgIntent::Unknown,
                                                      ArgIntent::Out, ArgIntent::Unknown}));
  EXPECT_EQ(intents.assigned, (std::vector<bool>{false, true, false, true, false}));
  EXPECT_EQ(text.substr(intents.routineEnd, 17), "      SUBROUTINE ");
}

struct Look {
  std::vector<bool> mayAssign;
  bool mayDeclareIntent = false;
};

Look QuickLook(const std::string& text, SourceForm form, const ArgTable& args) {
  AssignmentLook look(args);
  std::string_view rest = text;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    const bool comment = form == SourceForm::Fixed ? (!line.empty() && (line[0] == '*' || line[0] == 'C' || line[0] == 'c'))
                                                   : line.find_first_not_of(' ') != std::string_view::npos &&
                                                         line[line.find_first_not_of(' ')] == '!';
    if (comment || line.find_first_not_of(' ') == std::string_view::npos) continue;
    look.StatementLine(line, form);
  }
  Look result;
  for (size_t i = 0; i < args.Count(); ++i) result.mayAssign.push_back(look.MayAssign(i));
  result.mayDeclareIntent = look.MayDeclareIntent();
  return result;
}

// Whatever the statement reading finds, the quick look must have seen it could be there.
void ExpectLookCovers(const std::string& text, SourceForm form, const ArgTable& args, const std::string& what) {
  const StatementIntents intents = ReadStatementIntents(text, form, args);
  const Look look = QuickLook(text, form, args);
  for (size_t i = 0; i < args.Count(); ++i) {
    if (intents.assigned[i]) {
      EXPECT_TRUE(look.mayAssign[i]) << what << ": " << args[i].key << " is assigned";
    }
  }
  for (ArgIntent intent : intents.declared) {
    if (intent != ArgIntent::Unknown) {
      EXPECT_TRUE(look.mayDeclareIntent) << what << ": an INTENT";
    }
  }
}

TEST(ArgumentIntents, QuickLookSeesWhatTheReadingFinds) {
  const ArgTable args = Arguments({"N", "ALPHA", "A", "X"});
  const std::string header = "      SUBROUTINE S( N, ALPHA, A, X )\n";
  struct Case {
    const char* what;
    std::string body;
    std::vector<bool> mayAssign;  // of N, ALPHA, A, X; empty: the look is unsure of every one
  };
  const Case cases[] = {
      {"one assigned", "      X = N\n      CALL F( ALPHA )\n", {false, false, false, true}},
      {"an array element", "      A( N, 1 ) = 0\n", {false, false, true, false}},
      {"a DO variable", "      DO 10 N = 1, 3\n   10 CONTINUE\n", {true, false, false, false}},
      {"after a logical IF", "      IF( X.GT.0 ) ALPHA = 1\n", {false, true, false, false}},
      {"a keyword argument's name", "      CALL F( N = 1 )\n", {true, false, false, false}},
      {"the name begun on the line before", "      Y = 1\n      ALPH\n     $A = 1\n", {}},
      {"a continuation marked with \"&\"", "      ALPH\n     &A = 1\n", {}},
      {"blanks begin the continuation", "      Y = 1 +\n     $    X\n      N = 1\n", {true, false, false, false}},
      {"a subscript over two lines", "      A( 1,\n     $   2 ) = 0\n", {}},
      {"an \"=\" opening a continuation line", "      X\n     $   = 1\n", {}},
      {"a READ", "      READ( 5, * ) X\n", {}},
      {"a READ after a condition over two lines", "      IF( N.GT.0 .AND.\n     $    X.GT.0 ) READ( 5, * ) X\n", {}},
      {"an INQUIRE", "      INQUIRE( FILE = 'F', EXIST = X )\n", {}},
      {"an IOSTAT", "      WRITE( 6, *, IOSTAT = X ) N\n", {}},
      {"an ASSIGN", "      ASSIGN 10 TO N\n   10 CONTINUE\n", {true, false, false, false}},
      {"a quote in the first columns", "'A'   X = 1\n", {}},
      {"a keyword split over two lines", "      RE\n     $AD( 5, * ) X\n", {}},
      {"an INTENT attribute over three lines", "      INTEGER,\n     $   INTENT( IN )\n     $   :: N\n", {false, false, false, false}},
      // The reading stops at the END; the look goes on, since a continuation line may follow.
      {"after the END", "      END\n      N = 1\n", {true, false, false, false}},
      {"an END continued: no END", "      END\n     $ X = 1\n      N = 1\n", {true, false, false, true}},
  };
  for (const Case& c : cases) {
    const std::string text = header + c.body + "      END\n";
    ExpectLookCovers(text, SourceForm::Fixed, args, c.what);
    const Look look = QuickLook(text, SourceForm::Fixed, args);
    if (c.mayAssign.empty())
      EXPECT_EQ(look.mayAssign, std::vector<bool>(4, true)) << c.what;
    else
      EXPECT_EQ(look.mayAssign, c.mayAssign) << c.what;
  }

  const Case freeForm[] = {
      {"free form", "  x = n; alpha = 2\n", {false, true, false, true}},
      {"a name continued after \"&\"", "  y = 1 + alph&\n  &a\n  alph&\n  &a = 1\n", {}},
      {"a name continued without \"&\"", "  y = 2*n&\n    ! a comment\n  alpha = 1\n", {}},
      {"blanks before the \"&\"", "  y = 2 &\n  n = 1\n", {true, false, false, false}},
      {"an \"&\" behind a comment", "  y = 1 + alph& ! c\n  &a\n  n = 1\n", {}},
      {"an INTENT", "  real, intent(in) :: x\n", {false, false, false, false}},
  };
  for (const Case& c : freeForm) {
    const std::string text = "subroutine s( n, alpha, a, x )\n" + c.body + "end subroutine\n";
    ExpectLookCovers(text, SourceForm::Free, args, c.what);
    const Look look = QuickLook(text, SourceForm::Free, args);
    if (c.mayAssign.empty())
      EXPECT_EQ(look.mayAssign, std::vector<bool>(4, true)) << c.what;
    else
      EXPECT_EQ(look.mayAssign, c.mayAssign) << c.what;
  }
  EXPECT_TRUE(QuickLook("subroutine s( n, alpha, a, x )\n  real, intent(in) :: x\nend\n", SourceForm::Free, args)
                  .mayDeclareIntent);
  EXPECT_FALSE(QuickLook(header + "      X = 1\n      END\n", SourceForm::Fixed, args).mayDeclareIntent);
  EXPECT_TRUE(QuickLook(header + "      INTEGER,\n     $   INTENT( IN )\n     $   :: N\n      END\n", SourceForm::Fixed, args)
                  .mayDeclareIntent);
}

}  // namespace
}  // namespace brimtal
