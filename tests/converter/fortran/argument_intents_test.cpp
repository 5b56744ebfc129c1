// What a routine's statements say of its arguments: the INTENT attributes and statements, the
// names a statement gives a value to; and where its executable statements begin.
#include "converter/fortran/argument_intents.h"

#include <gtest/gtest.h>

namespace brimtal {
namespace {

// Copies each name into a string as the callback receives it, so the result does not depend on how
// long the view stays valid. The names stay in the order reported, which the cases compare too.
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
  // Labels, subscripts, substrings and components are left out of the name, so "A(I)(2:3) = B"
  // gives A and "X%RE = 1" gives X. A logical IF yields what the statement after its condition
  // assigns. In control lists, IOSTAT= and EXIST= name variables that are set, while UNIT=, FMT=
  // and FILE= do not. "DOX = 1" guards against taking any name that starts with DO for a loop.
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
  // The names are views of string literals, which last as long as the program, so the table can
  // hold them without copies.
  struct Case {
    const char* statement;
    ArgIntent intent;
    std::vector<std::string_view> names;
  };
  // Names are expected without their bounds, so "A( LDA, * )" gives A. The statement form works
  // with or without "::", as "INTENT(OUT) X, Y" shows. Rows with Unknown expect an empty list as
  // well; "INTENTS" checks that a variable whose name merely starts with the keyword is not read
  // as an intent.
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
  // The spec is the text between the brackets alone. Case and blanks do not matter, but the whole
  // text must match, so one extra letter gives Unknown.
  EXPECT_EQ(IntentOfSpec(" in out "), ArgIntent::InOut);
  EXPECT_EQ(IntentOfSpec("INOUTX"), ArgIntent::Unknown);
}

// The line where a routine's executable statements begin, as the look tells it line by line
// (0 when they never begin).
size_t ExecutableLine(const std::string& text, SourceForm form) {
  // One look serves the whole text, since what it has learnt from earlier lines decides how a
  // later one is judged.
  DeclarationPartLook look;
  std::string_view rest = text;
  // Counts every physical line from 1, comments and blank lines included, so the results can be
  // checked against the text of a case.
  for (size_t number = 1; !rest.empty(); ++number) {
    const size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    // The last line may have no newline. Then end is npos and end + 1 would wrap to 0, removing
    // nothing and looping forever, so the whole rest is removed instead.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    const size_t first = line.find_first_not_of(' ');
    // Fixed form marks a comment in the first column, free form by a "!" as the first character
    // that is not a space.
    const bool comment = form == SourceForm::Fixed ? (!line.empty() && (line[0] == '*' || line[0] == 'C' || line[0] == 'c'))
                                                   : first != std::string_view::npos && line[first] == '!';
    if (comment || first == std::string_view::npos) continue;
    look.StatementLine(line, form);
    // Asked after each line, so the number returned is that of the first line that ends the
    // declarations.
    if (look.PastDeclarations()) return number;
  }
  return 0;
}

TEST(ArgumentIntents, WhereTheExecutableStatementsBegin) {
  struct Case {
    const char* what;
    std::string text;
    SourceForm form;
    size_t line;
  };
  const Case cases[] = {
      {"declarations, then an assignment",
       "      SUBROUTINE S( N, X )\n      INTEGER N\n      DOUBLE PRECISION X\n*     text\n      X = N\n      END\n",
       SourceForm::Fixed, 5},
      {"a label and lower case", "      subroutine s( n )\n      integer n\n   10 continue\n      end\n", SourceForm::Fixed, 3},
      {"a continued declaration", "      SUBROUTINE S( N )\n      INTEGER\n     $   N\n      CALL P( N )\n      END\n",
       SourceForm::Fixed, 4},
      {"only declarations", "      SUBROUTINE S( N )\n      INTEGER N\n      EXTERNAL P\n", SourceForm::Fixed, 0},
      {"free form", "subroutine s( n )\n  integer, intent(in) :: n\n  call p( n )\nend subroutine\n", SourceForm::Free, 3},
      {"free form continued", "subroutine s( n )\n  integer :: &\n    n\n  n = 1\nend\n", SourceForm::Free, 4},
      {"declaration words of several first letters, in any case",
       "      SUBROUTINE S( N, X )\n      Integer N\n      double precision X\n      equivalence ( A, B )\n"
       "      External P\n      X = N\n      END\n",
       SourceForm::Fixed, 6},
      {"a first word that begins as declaration words of its letter do",
       "      SUBROUTINE S( N )\n      INTEGER N\n      INFO = 0\n      END\n", SourceForm::Fixed, 3},
      {"a first letter that begins no declaration word", "      SUBROUTINE S( N )\n      INTEGER N\n      ZERO = 0\n",
       SourceForm::Fixed, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(ExecutableLine(c.text, c.form), c.line) << c.what;
}

// The walk over pieces in any case and the reading of the joined statement ask the same.
TEST(ArgumentIntents, WhatAStatementsFirstWordSaysOfReading) {
  struct Case {
    const char* word;
    ReadingWord what;
  };
  // The word ends at the first character that is not a letter, so "read*, n" counts as READ.
  // "REA", "I" and the empty text check input shorter than the word it might begin.
  const Case cases[] = {
      {"READ( 5, * ) N", ReadingWord::Reads}, {"read*, n", ReadingWord::Reads},
      {"INQUIRE( UNIT = 1, EXIST = L )", ReadingWord::Reads}, {"ASSIGN 10 TO K", ReadingWord::Reads},
      {"IF( L ) N = 1", ReadingWord::Condition}, {"where( x > 0 ) x = 1", ReadingWord::Condition},
      {"FORALL( I = 1:N ) X( I ) = 0", ReadingWord::Condition}, {"INTEGER N", ReadingWord::None},
      {"REA", ReadingWord::None}, {"", ReadingWord::None}, {"WRITE( 6, * ) N", ReadingWord::None},
      {"I", ReadingWord::None}};
  for (const Case& c : cases) EXPECT_EQ(ReadingWordOf(c.word), c.what) << c.word;
  // IF itself is only a Condition, so the statement behind the condition has to be searched, even
  // where it follows the bracket without a blank.
  EXPECT_TRUE(HoldsReadingWord("IF( L ) READ( 5, * ) N"));
  EXPECT_TRUE(HoldsReadingWord("if( l ) assign 10 to k"));
  EXPECT_TRUE(HoldsReadingWord("IF( L )INQUIRE( 1, EXIST = E )"));
  EXPECT_FALSE(HoldsReadingWord("IF( L ) WRITE( 6, * ) N"));
  // REA is a variable inside the condition here, and part of a reading word is not enough.
  EXPECT_FALSE(HoldsReadingWord("IF( REA .GT. 0 ) N = 1"));
}

}  // namespace
}  // namespace brimtal
