// What a routine's statements do with its arguments: the ones they give a value to, and the
// procedures they hand them to, told from elements, substrings, intrinsics and statement
// functions, which change nothing.
#include "converter/fortran/argument_uses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "converter/fortran/arg_table.h"
#include "converter/fortran/intrinsic_procedures.h"
#include "converter/pascal/type_mapping.h"

namespace brimtal {
namespace {

// N, an INTEGER; X, an array; C, a CHARACTER*(*); F, a dummy procedure.
ArgTable Arguments() {
  ArgTable args;
  TypeMapper types;
  args.SetArg("N", "INTEGER", "", types);
  args.SetArg("X", "DOUBLE PRECISION", "(*)", types);
  args.SetArg("C", "CHARACTER", "*(*)", types);
  args.SetArg("F", "", "", types);
  args.SetProcedure("F");
  return args;
}

// Scalar arguments of the type given ("" for an undeclared one), in order.
ArgTable ArgumentsNamed(std::initializer_list<std::string_view> names, std::string_view type) {
  ArgTable args;
  TypeMapper types;
  for (std::string_view name : names) args.SetArg(name, type, "", types);
  return args;
}

// What the reading found, in short: "N" for an argument given a value, "N>P#0" for one
// handed to P as its first actual argument ("N>P=KEY" as KEY=), "N>*" for one handed to a
// dummy procedure.
std::vector<std::string> Uses(const std::string& body, bool everyStatement = false) {
  const ArgTable args = Arguments();
  const ArgumentUses uses = ReadArgumentUses("      SUBROUTINE S( N, X, C, F )\n" + body + "      END\n      N = 1\n",
                                             SourceForm::Fixed, args, {}, everyStatement);
  std::vector<std::string> found;
  for (size_t i = 0; i < args.Count(); ++i) {
    if (uses.assigned[i]) found.push_back(args[i].key);
    if (uses.toDummyProcedure[i]) found.push_back(std::string(args[i].key).append(">*"));
  }
  for (const ArgumentPassing& passing : uses.passings) {
    std::string text(args[passing.argument].key);
    text.append(">").append(passing.procedure);
    if (passing.keyword.empty())
      text.append("#").append(std::to_string(passing.position));
    else
      text.append("=").append(passing.keyword);
    found.push_back(text);
  }
  return found;
}

TEST(ArgumentUses, ArgumentsHandedToProcedures) {
  struct Case {
    const char* body;
    std::vector<std::string> uses;
  };
  const Case cases[] = {
      {"      CALL P( N, X, 1 )\n", {"N>P#0", "X>P#1"}},
      // An element, a substring: the argument itself may be written; an expression is a copy.
      {"      CALL P( X( N ), C( 1:2 ), N + 1, ( N ), -N )\n", {"X>P#0", "C>P#1"}},
      {"      CALL P( 'A', N, 'B', X )\n", {"N>P#1", "X>P#3"}},
      {"      IF( N.GT.0 ) CALL P( X )\n", {"X>P#0"}},
      {"   10 CALL P( A = N, B = X( 2 ) )\n", {"N>P=A", "X>P=B"}},
      {"      CALL P\n      CALL Q( )\n", {}},
      // Functions in expressions, conditions, subscripts, output lists, DO loops.
      {"      Y = G( N ) + H( 2, X )\n", {"N>G#0", "X>H#1"}},
      {"      IF( LSAME( C, 'U' ) ) Y = 1\n", {"C>LSAME#0"}},
      {"      IF( G( N ) ) 10, 20, 30\n   10 CONTINUE\n   20 CONTINUE\n   30 CONTINUE\n", {"N>G#0"}},
      {"      DO WHILE( G( N ).GT.0 )\n      END DO\n      DO 10 WHILE( H( X ) )\n   10 CONTINUE\n",
       {"N>G#0", "X>H#0"}},
      {"      Y = X( G( N ) )\n      X( H( N ) ) = 0\n", {"X", "N>G#0", "N>H#0"}},
      {"      WRITE( 6, * ) G( N )\n      PRINT *, H( X )\n", {"N>G#0", "X>H#0"}},
      {"      DO 10 I = G( N ), 3\n   10 CONTINUE\n", {"N>G#0"}},
      // Intrinsics change nothing, unless declared EXTERNAL or one that sets its argument.
      {"      Y = MAX( N, 1 ) + ABS( X( 1 ) ) + DBLE( LEN( C ) ) + MOD( N, 2 )\n", {}},
      {"      EXTERNAL ABS\n      Y = ABS( N )\n", {"N>ABS#0"}},
      {"      INTRINSIC FOO\n      Y = FOO( N )\n", {}},
      {"      Y = ETIME( X )\n", {"X>ETIME#0"}},
      // Local arrays, COMMON arrays, local substrings and statement functions are no calls.
      {"      DOUBLE PRECISION W( 10 ), V\n      DIMENSION V( 2 )\n      COMMON /B/ U( 5 ), T\n"
       "      Y = W( N ) + V( N ) + U( N )\n",
       {}},
      {"      DOUBLE PRECISION, DIMENSION( 4 ) :: W\n      Y = W( N )\n", {}},
      {"      CHARACTER*8 S\n      Y = H( S( 1:N ) )\n", {}},
      {"      G( T ) = T*N\n      Y = G( N ) + G( X( 1 ) )\n", {}},
      {"      G( T ) = H( T, N )\n      Y = G( 1.0 )\n", {"N>H#1"}},
      {"      CALL P( %VAL( N ) )\n", {}},
      // Dummy procedures: the caller's code may write what they are handed.
      {"      CALL F( N, X )\n", {"N>*", "X>*"}},
      {"      Y = F( X( 2 ) ) + F( 3 )\n", {"X>*"}},
      {"      CALL P( F, N )\n", {"N>P#1"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Uses(c.body), c.uses) << c.body;
}

// Past the first executable statement the walk passes over the statements that can change
// nothing (see StatementWalk::Next): the reading of every statement finds the same.
TEST(ArgumentUses, TheWalkPassesOverOnlyWhatChangesNothing) {
  struct Case {
    const char* body;
    std::vector<std::string> uses;
    const char* declarations = "";
  };
  const Case cases[] = {
      // An END IF, an END DO end nothing; END SUBROUTINE, with blanks anywhere, ends the routine.
      {"      IF( N.GT.0 ) THEN\n      ENDIF\n      END IF\n      DO 10 I = 1, 2\n      END DO\n"
       "   10 CALL P( N )\n",
       {"N>P#0"}},
      {"      END  SUB ROUTINE S\n      CALL P( N )\n", {}},
      {"      E N D\n      CALL P( N )\n", {"N>P#0"}},
      // A bracket of an intrinsic, an expression, a local array, a statement function hands
      // nothing on; a CALL of a routine named as an intrinsic does.
      {"      IF( LDA.LT.MAX( 1, N ) ) Y = MIN( N, ( X( 1 ) ) )\n", {}},
      {"      Y = W( N ) + G( X( 2 ) )\n", {}, "      DOUBLE PRECISION W( 4 )\n      G( T ) = T\n"},
      {"      CALL ABS( N )\n      IF( N.GT.0 ) CALL MAX( X )\n   10 CALL\n     $ MIN( C )\n",
       {"N>ABS#0", "X>MAX#0", "C>MIN#0"}},
      {"      Y = ABS( G( N ) ) + MAX( 1, H( 2, X ) )\n", {"N>G#0", "X>H#1"}},
      // An argument's element or substring hands nothing on; a dummy procedure's call does.
      {"      Y = X( N ) + DBLE( LEN( C( N:N ) ) )\n      X( N ) = 0\n", {"X"}},
      {"      Y = X( N ) + F( N )\n      Z = X( G( K ) + M( N ) )\n", {"N>*", "N>M#0"}},
      // A ")" that closes no bracket does not hide the brackets after it.
      {"      ) P( 'A', N )\n", {"N>P#1"}},
      // A logical IF's statement cut short to one letter is read without running past its end.
      {"      IF( G( N ) ) D\n      IF( H( X ) )D\n", {"N>G#0", "X>H#0"}},
      // Each handing once, in the order first read.
      {"      CALL P( N )\n      CALL Q( X )\n      CALL P( N )\n      CALL P( A = N )\n      CALL Q( X )\n",
       {"N>P#0", "X>Q#0", "N>P=A"}},
      // Blanks do not count: a DO variable written against DO or its label, the name written
      // against ASSIGN's TO, are given a value all the same; "DON = 1" assigns DON.
      {"      DON = 1, 2\n      END DO\n", {"N"}},
      {"      DO 10N = 1, 2\n   10 CONTINUE\n", {"N"}},
      {"      DO10N = 1, 2\n   10 CONTINUE\n", {"N"}},
      {"      DON = 1\n      DO 10 N2 = 1, 2\n   10 CONTINUE\n", {}},
      {"      ASSIGN 10 TON\n   10 CONTINUE\n", {"N"}},
      {"      IF( Y.GT.0 ) ASSIGN 20TON\n   20 CONTINUE\n", {"N"}},
      // A line that holds only an "&" hides nothing after it, the routine's END included.
      {"      &\n", {}},
      // A construct name, a second label, a control character before the name: read as the
      // reading of what a statement assigns reads them.
      {"      L1: IF( Y.GT.0 ) READ, N\n", {"N"}},
      {"   10 10 X( 1 ) = 0\n", {"X"}},
      {"      IF( Y.GT.0 )\x0F N = 1\n", {"N"}},
      {"      L1: \rREAD, N\n", {"N"}},
      {"      L1: \x0F" "DON = 1, 2\n", {"N"}},
      // An implied DO loop's variable is a name with its "=" after it.
      {"      PRINT *, ( X( I ), N = 1, 2 )\n      PRINT *, ( X( I ), N( 1 ) = 1, 2 )\n", {"N"}},
      // What a name's bracket hands on is told anew once a declaration changes it: MAX, an
      // intrinsic in the statement function, is EXTERNAL after it.
      {"      Y = MAX( N )\n", {"N>MAX#0"}, "      G( T ) = MAX( T, N )\n      EXTERNAL MAX\n"},
  };
  for (const Case& c : cases) {
    const std::string body = std::string(c.declarations) + "      Y = 0\n" + c.body;
    EXPECT_EQ(Uses(body), c.uses) << c.body;
    EXPECT_EQ(Uses(body, true), c.uses) << c.body;
  }
}

// Random executable parts from the words and characters that matter to the walk and to the
// reader: the walk must pass over no statement whose reading finds something.
TEST(ArgumentUses, TheWalkAgreesWithTheReadingOfEveryStatementOnRandomText) {
  const std::vector<std::string> heads = {
      "",        "CALL P",     "IF( L ) ",       "DO ",          "DO 10 ",        "READ( 5, * ) ", "ASSIGN 10 TO",
      "N",       "X( 1 )",     "WRITE( C, * ) ", "END",          "10 ",           "do ",           "n = ",
      "L1: ",    "CONTAINS",   "INTERFACE",      "END INTERFACE", "ENTRY E( N )", "DATA N / 1 /",  "READ 10, ",
      "PRINT *, ", "FORMAT( ", "WHERE( L ) ",    "INQUIRE( 5, EXIST = ", "GO TO ( 10, 20 ), N", "F( N )"};
  const std::vector<std::string> pieces = {
      "N",   "X",    "C",   "F",   "NX",  "P",    "G",    "DO",  "TO",        "IF",       "READ",     "END",
      "(",   ")",    ",",   "=",   " ",   "  ",   "1",    "*",   ":",         "'",        "!",        "&",
      "%",   ".",    "+",   "\t", "n",   "x",    "\"",  "\r", "\x0F",     "( N )",    "( X, 1 )", "= N",
      ", N", "'A'",  "(*)", "C(1:2)", "%VAL(", "A = ", "ABS( ", "( I, I = 1, N )", "\n     $", "\n\t",
      std::string(1, '\0'), "                                                              N"};
  const std::vector<std::string> ends = {"\n      ", "\n     $", "\n   10 ", "\n*\n      ", "\n      &",
                                         "\nC     N = 1\n     $"};
  std::mt19937 random(2026);
  const auto any = [&random](const std::vector<std::string>& words) {
    return words[std::uniform_int_distribution<size_t>(0, words.size() - 1)(random)];
  };
  std::uniform_int_distribution<int> statements(1, 6), length(0, 10);
  int disagreements = 0, found = 0;
  for (int round = 0; round < 10000; ++round) {
    std::string body = "      Y = 0\n      ";
    for (int s = statements(random); s > 0; --s) {
      body += any(heads);
      for (int n = length(random); n > 0; --n) body += any(pieces);
      body += any(ends);
    }
    body += "\n";
    const std::vector<std::string> every = Uses(body, true), walked = Uses(body);
    if (walked != every) {
      ADD_FAILURE() << "differs on:\n" << body << "\nwalk: " << ::testing::PrintToString(walked)
                    << "\nevery statement: " << ::testing::PrintToString(every);
      if (++disagreements > 5) break;
    }
    found += !every.empty();
  }
  // The random texts give arguments values and hand them on often.
  EXPECT_GT(found, 2500);
}

TEST(ArgumentUses, ArgumentsGivenAValue) {
  struct Case {
    const char* body;
    std::vector<std::string> uses;
  };
  const Case cases[] = {
      {"      N = 0\n      X( 2 ) = 1\n      C( 1:1 ) = 'A'\n", {"N", "X", "C"}},
      {"      DO 10 N = 1, 3\n   10 CONTINUE\n", {"N"}},
      {"      READ( 5, * ) ( X( I ), I = 1, 3 )\n", {"X"}},
      // The variable of an implied DO loop, in an output list or an array constructor.
      {"      WRITE( 6, * ) ( I, N = 1, 3 )\n", {"N"}},
      {"      Y = SUM( (/ ( I, N = 1, 3 ) /) )\n", {"N"}},
      // An internal file is written; a unit number is not.
      {"      WRITE( C, '(I5)' ) 3\n      WRITE( N, * ) 3\n", {"C"}},
      {"      WRITE( UNIT = C, FMT = * ) 3\n", {"C"}},
      {"      IF( N.GT.0 ) X( 1 ) = 2\n", {"X"}},
      // A statement function's own arguments are not the routine's.
      {"      G( N ) = N + 1\n      Y = G( 2 )\n", {}},
      // No value: comparisons, a pointer assignment, calls with keywords.
      {"      IF( N == 1 ) Y = 1\n      CALL P( KEY = 1 )\n", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Uses(c.body), c.uses) << c.body;
}

TEST(ArgumentUses, ArgumentsThatCanBeInputsNoMoreAreNotFollowed) {
  // Once given a value, an argument is no input, whatever it is handed to afterwards; nor is one
  // its documentation or an INTENT describes as an output.
  EXPECT_EQ(Uses("      CALL P( N )\n      N = 1\n      CALL Q( N )\n"), (std::vector<std::string>{"N", "N>P#0"}));
  const ArgTable args = Arguments();
  const ArgumentUses uses = ReadArgumentUses(
      "      SUBROUTINE S( N, X, C, F )\n      INTENT(INOUT) :: C\n      CALL P( N, X, C )\n      END\n",
      SourceForm::Fixed, args, {ArgIntent::Out, ArgIntent::In, ArgIntent::Unknown, ArgIntent::Unknown});
  ASSERT_EQ(uses.passings.size(), 1u);
  EXPECT_EQ(uses.passings[0].argument, 1u);
}

// Past a few dozen arguments the names are looked up by halves and the followed ones are
// dropped without building their list anew: what is found must not change. Arguments named
// alike (A1, A10, A100) share their first letter and their lengths; one name comes twice.
TEST(ArgumentUses, ARoutineOfManyArguments) {
  constexpr int kCount = 300;
  const auto a = [](int i) {
    std::string name = "A";
    return name.append(std::to_string(i));
  };
  ArgTable args;
  TypeMapper types;
  std::string header = "      SUBROUTINE S( A0", body;
  args.SetArg("A0", "INTEGER", "", types);
  for (int i = 1; i < kCount; ++i) {
    const std::string name = a(i);
    args.SetArg(name, "INTEGER", "", types);
    header += "\n     $ , " + name;
  }
  args.SetArg("LONGNAMEOFANARGUMENT", "INTEGER", "", types);
  args.SetArg("A7", "INTEGER", "", types);
  header += "\n     $ , LONGNAMEOFANARGUMENT, A7 )\n";
  std::vector<std::string> expected;
  for (int i = 0; i < kCount; ++i) {
    const std::string name = a(i);
    if (i % 3 == 0) {
      body += "      " + name + " = " + a((i + 1) % kCount) + " + 1\n";
      // Given a value, then handed on: no longer followed, so the handing is not noted.
      body += "      CALL P( " + name + " )\n";
    } else if (i % 3 == 1) {
      body += "      CALL Q( 1, " + name + " )\n";
    }
  }
  body += "      CALL R( LONGNAMEOFANARGUMENT )\n      A7 = 0\n";
  for (bool everyStatement : {false, true}) {
    const ArgumentUses uses = ReadArgumentUses(header + body + "      END\n", SourceForm::Fixed, args, {}, everyStatement);
    std::vector<std::string> assigned, handed;
    for (size_t i = 0; i < args.Count(); ++i)
      if (uses.assigned[i]) assigned.push_back(args[i].key + "#" + std::to_string(i));
    for (const ArgumentPassing& passing : uses.passings)
      handed.push_back(args[passing.argument].key + ">" + passing.procedure + "#" + std::to_string(passing.argument));
    std::vector<std::string> wantAssigned, wantHanded;
    for (int i = 0; i < kCount; ++i) {
      if (i % 3 == 0) wantAssigned.push_back(a(i) + "#" + std::to_string(i));
      if (i % 3 == 1) wantHanded.push_back(a(i) + ">Q#" + std::to_string(i));
    }
    // The second A7 is never found: a name stands for its first argument.
    wantAssigned.insert(wantAssigned.begin() + 3, "A7#7");
    wantHanded.erase(std::find(wantHanded.begin(), wantHanded.end(), "A7>Q#7"));
    wantHanded.insert(wantHanded.begin() + 2, "A7>Q#7");
    wantHanded.push_back("LONGNAMEOFANARGUMENT>R#" + std::to_string(kCount));
    EXPECT_EQ(assigned, wantAssigned) << everyStatement;
    EXPECT_EQ(handed, wantHanded) << everyStatement;
  }
}

// Names of more than seven letters whose first seven and length are alike are told apart: the
// arguments LONGNAME1 and LONGNAME2, the routine's own LONGNAMEX and LONGNAMEY.
TEST(ArgumentUses, LongNamesAlikeAtTheirStart) {
  const ArgTable args = ArgumentsNamed({"LONGNAME1", "LONGNAME2"}, "INTEGER");
  const std::string text =
      "      SUBROUTINE S( LONGNAME1, LONGNAME2 )\n"
      "      EXTERNAL LONGNAMEX\n"
      "      DOUBLE PRECISION LONGNAMEY( 2 )\n"
      "      LONGNAME2 = 0\n"
      "      CALL P( LONGNAME1, LONGNAME2 )\n"
      "      Y = LONGNAMEX( LONGNAME1 ) + LONGNAMEY( LONGNAME1 )\n"
      "      END\n";
  for (bool everyStatement : {false, true}) {
    const ArgumentUses uses = ReadArgumentUses(text, SourceForm::Fixed, args, {}, everyStatement);
    EXPECT_EQ(uses.assigned, (std::vector<bool>{false, true})) << everyStatement;
    std::vector<std::string> handed;
    for (const ArgumentPassing& passing : uses.passings)
      handed.push_back(args[passing.argument].key + ">" + passing.procedure + "#" + std::to_string(passing.position));
    EXPECT_EQ(handed, (std::vector<std::string>{"LONGNAME1>P#0", "LONGNAME1>LONGNAMEX#0"})) << everyStatement;
  }
}

TEST(ArgumentUses, StatementsOfTheRoutineUpToItsEnd) {
  const ArgTable args = ArgumentsNamed({"N", "A", "B", "INFO", "L"}, "");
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
  const ArgumentUses uses = ReadArgumentUses(text, SourceForm::Fixed, args);
  EXPECT_EQ(uses.declared, (std::vector<ArgIntent>{ArgIntent::Unknown, ArgIntent::Unknown, ArgIntent::Unknown,
                                                   ArgIntent::Out, ArgIntent::Unknown}));
  // INFO, an output, is not followed.
  EXPECT_EQ(uses.assigned, (std::vector<bool>{false, true, false, false, false}));
}

// A type whose length bracket is never closed declares nothing, and the statements after it
// are read as the others (under the sanitizers, an empty rest of the statement must not reach
// a byte search).
TEST(ArgumentUses, ATypeLengthBracketLeftOpen) {
  for (bool everyStatement : {false, true}) {
    EXPECT_EQ(Uses("      CHARACTER*(*\n      CHARACTER*(  X\n      INTEGER*(\n      N = 2\n", everyStatement),
              std::vector<std::string>{"N"});
  }
}

TEST(ArgumentUses, InterfaceBlocksAndContainedRoutines) {
  const ArgTable args = ArgumentsNamed({"N", "M"}, "INTEGER");
  // The END statements of an interface block and of a contained routine are not the
  // routine's; a contained routine may set the arguments of the routine that holds it.
  const std::string text =
      "subroutine s( n, m )\n"
      "  interface\n"
      "    subroutine p( k )\n"
      "      integer k\n"
      "    end subroutine\n"
      "  end interface\n"
      "  call p( n )\n"
      "contains\n"
      "  subroutine q()\n"
      "    m = 1\n"
      "  end subroutine q\n"
      "end subroutine s\n";
  const ArgumentUses uses = ReadArgumentUses(text, SourceForm::Free, args);
  EXPECT_EQ(uses.assigned, (std::vector<bool>{false, true}));
  ASSERT_EQ(uses.passings.size(), 1u);
  EXPECT_EQ(uses.passings[0].procedure, "P");
}

TEST(IntrinsicProcedures, KnownNamesInOrder) {
  const auto names = IntrinsicProcedureNames();
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
  for (std::string_view name : {"ABS", "DBLE", "MAX", "SQRT", "LEN_TRIM", "ZABS", "ETIME", "DFLOAT"})
    EXPECT_TRUE(IsIntrinsicProcedure(name)) << name;
  for (std::string_view name : {"LSAME", "DLAMCH", "XERBLA", "abs", "ABSX"})
    EXPECT_FALSE(IsIntrinsicProcedure(name)) << name;
  EXPECT_TRUE(IntrinsicFunctionSetsArguments("ETIME"));
  EXPECT_FALSE(IntrinsicFunctionSetsArguments("ABS"));
}

}  // namespace
}  // namespace brimtal
