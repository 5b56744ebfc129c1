// A text cut into its program units: where each begins and ends, what kind it is, and the
// statements that look like an end but are none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/fortran/program_units.h"

namespace brimtal {
namespace {

struct Expected {
  UnitKind kind;
  std::string text;  // its part of the text
};

// Cuts the text and compares each unit's kind and its exact slice, so a comment or blank line
// given to the wrong neighbour fails. The count is an ASSERT because it leaves this helper at
// once; the loop would otherwise index past the shorter list.
void ExpectUnits(const std::string& text, SourceForm form, const std::vector<Expected>& expected) {
  const std::vector<ProgramUnit> units = CutProgramUnits(text, form);
  ASSERT_EQ(units.size(), expected.size()) << text;
  for (size_t i = 0; i < units.size(); ++i) {
    EXPECT_EQ(units[i].kind, expected[i].kind) << i << "\n" << text;
    EXPECT_EQ(text.substr(units[i].begin, units[i].end - units[i].begin), expected[i].text) << i;
    // A unit may begin before its first, as when comment lines lead it, but first must always lie
    // inside the unit.
    EXPECT_LE(units[i].begin, units[i].first);
    EXPECT_LT(units[i].first, units[i].end);
  }
}

TEST(ProgramUnits, EachUnitRunsFromTheLineAfterTheEndBeforeToItsOwnEnd) {
  // Holds three statements that begin with END but close only a block; cutting at one of them
  // would split the function.
  const std::string f =
      "C     a function\n"
      "      DOUBLE PRECISION FUNCTION F(X)\n"
      "      IF (X .GT. 0) THEN\n"
      "         F = X\n"
      "      END IF\n"
      "      ENDIF\n"
      "      END DO\n"
      "      END\n";
  // The empty line and the comment come after the END of the unit before, so they belong to this
  // one. Its own END carries a label and a name.
  const std::string s =
      "\n"
      "*     a subroutine whose END names it\n"
      "      SUBROUTINE S(A)\n"
      "      CALL F(A)\n"
      "   10 END SUBROUTINE S\n";
  const std::string b =
      "      BLOCK DATA INIT\n"
      "      COMMON /C/ N\n"
      "      DATA N /1/\n"
      "      END\n";
  // ENDFILE and an assignment to END must not close the unit. The real END is split over a
  // continuation line, "E" and then "ND", so lines have to be joined before the statement is
  // judged.
  const std::string g =
      "      RECURSIVE INTEGER*4 FUNCTION G()\n"
      "      ENDFILE 10\n"
      "      END = 3\n"
      "      E\n"
      "     &ND\n";
  // The comment after the last END makes no fifth unit, nor does it lengthen the fourth.
  ExpectUnits(f + s + b + g + "C trailing comment\n", SourceForm::Fixed,
              {{UnitKind::Routine, f}, {UnitKind::Routine, s}, {UnitKind::BlockData, b}, {UnitKind::Routine, g}});
}

TEST(ProgramUnits, KindOfTheFirstStatement) {
  struct Case {
    const char* statement;
    UnitKind kind;
  };
  // A type or prefix may stand before FUNCTION, even with brackets of its own. A statement that
  // opens no other kind of unit means a main program, which is why FUNCTIONX = 1 and MODULE
  // PROCEDURE F land there.
  const Case cases[] = {
      {"SUBROUTINE S(A)", UnitKind::Routine},
      {"DOUBLE PRECISION FUNCTION F(X)", UnitKind::Routine},
      {"CHARACTER*(*) FUNCTION F(X)", UnitKind::Routine},
      {"REAL(KIND=8) PURE FUNCTION F(X)", UnitKind::Routine},
      {"RECURSIVE SUBROUTINE S", UnitKind::Routine},
      {"COMPLEX*16 FUNCTION Z()", UnitKind::Routine},
      {"PROGRAM MAIN", UnitKind::MainProgram},
      {"INTEGER N", UnitKind::MainProgram},
      {"CALL S(1)", UnitKind::MainProgram},
      {"FUNCTIONX = 1", UnitKind::MainProgram},
      {"BLOCK DATA", UnitKind::BlockData},
      {"BLOCKDATA INIT", UnitKind::BlockData},
      {"MODULE LA_CONSTANTS", UnitKind::Module},
      {"MODULE PROCEDURE F", UnitKind::MainProgram},
  };
  for (const Case& c : cases) EXPECT_EQ(KindOfFirstStatement(c.statement), c.kind) << c.statement;
}

TEST(ProgramUnits, EndStatements) {
  // Neither a label before END nor blanks within the word change the answer.
  for (const char* end : {"END", "END SUBROUTINE S", "ENDFUNCTION", "END PROGRAM", "END BLOCK DATA X", "END MODULE M",
                          "10 END", "E N D"})
    EXPECT_TRUE(IsUnitEnd(end)) << end;
  for (const char* other : {"END IF", "ENDDO", "END SELECT", "END INTERFACE", "ENDFILE 10", "END = 3", "ENTRY E(X)"})
    EXPECT_FALSE(IsUnitEnd(other)) << other;
}

TEST(ProgramUnits, EntriesAreNamed) {
  // ENTRY starts no new unit: the text stays one unit, which lists the entry names in order, with
  // or without an argument list.
  const std::vector<ProgramUnit> units = CutProgramUnits(
      "      SUBROUTINE S(A)\n      A = 1\n      RETURN\n      ENTRY T(A)\n      ENTRY U\n      END\n",
      SourceForm::Fixed);
  ASSERT_EQ(units.size(), 1u);
  EXPECT_EQ(units[0].entries, (std::vector<std::string>{"T", "U"}));
}

TEST(ProgramUnits, InternalProceduresAndInterfaceBodiesStayInside) {
  // Three statements before the last line would each end a unit if they stood alone: the END of
  // the interface body f and those of inner and other. The host must run past all of them, and
  // past the "end" in the comment, to its own END.
  const std::string host =
      "subroutine host(x)\n"
      "  interface\n"
      "    function f(y)\n"
      "      real :: f, y\n"
      "    end function\n"
      "  end interface\n"
      "  x = inner(x)\n"
      "contains\n"
      "  real function inner(y)\n"
      "    real :: y\n"
      "    inner = y ! end\n"
      "  end function inner\n"
      "  subroutine other\n"
      "  end subroutine\n"
      "end subroutine host\n";
  const std::string next = "! next\nfunction g() result(r)\n  r = 1\nend function\n";
  ExpectUnits(host + next, SourceForm::Free, {{UnitKind::Routine, host}, {UnitKind::Routine, next}});
}

TEST(ProgramUnits, CrLfLinesAndATextWithoutFinalLineEnd) {
  // The slices keep both characters of each line end. The second unit stops right after END, where
  // the text itself stops.
  const std::string a = "      SUBROUTINE A\r\n      END\r\n";
  const std::string b = "C b\r\n      SUBROUTINE B\r\n      END";
  ExpectUnits(a + b, SourceForm::Fixed, {{UnitKind::Routine, a}, {UnitKind::Routine, b}});
}

TEST(ProgramUnits, MainProgramsAndTextsWithoutUnits) {
  ExpectUnits("      X = 1\n      CALL S(X)\n      END\n", SourceForm::Fixed,
              {{UnitKind::MainProgram, "      X = 1\n      CALL S(X)\n      END\n"}});
  // A lone END is still a statement, so it makes a main program, while comments, blank lines and
  // "#" lines alone make no unit.
  ExpectUnits("      END\n", SourceForm::Fixed, {{UnitKind::MainProgram, "      END\n"}});
  ExpectUnits("C only\n* comments\n\n   \n", SourceForm::Fixed, {});
  ExpectUnits("! only\n#define X\n\n", SourceForm::Free, {});
  // A unit without END runs to the end of the text.
  ExpectUnits("      SUBROUTINE S\n      X = 1\n", SourceForm::Fixed, {{UnitKind::Routine, "      SUBROUTINE S\n      X = 1\n"}});
}

}  // namespace
}  // namespace brimtal
