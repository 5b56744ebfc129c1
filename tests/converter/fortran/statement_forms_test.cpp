// What a statement is, as the declarations' reading needs to know it: blanks do not count in
// fixed form, so a statement that begins with a type keyword may assign a variable instead.
#include <gtest/gtest.h>

#include "converter/fortran/statement_forms.h"

namespace brimtal {
namespace {

TEST(StatementForms, AnAssignmentDeclaresNothing) {
  struct Case {
    const char* statement;
    bool assigns;
  };
  const Case cases[] = {
      {"REALNS = NS", true},
      {"INTEGERI = 1", true},
      {"DOUBLE PRECISIONX = 0", true},
      {"LOGICALL = .TRUE.", true},
      {"CHARACTERC = ", true},  // the reader has taken 'A' out
      {"DIMENSIONS(2) = 1.0", true},
      {"EXTERNALX = 1", true},
      {"REALF(X) = X*2", true},  // a statement function
      {"COMPLEXZ = (1.0, 2.0)", true},
      {"P => X", true},
      {"REAL X", false},
      {"CHARACTER*(*) NAME", false},
      {"CHARACTER(LEN=*) NAME", false},
      {"REAL(KIND=8) X(N)", false},
      {"INTEGER, PARAMETER :: WP = KIND(1.D0)", false},
      {"PARAMETER (N = 5)", false},
      {"IF (A == B) CALL P", false},
      {"IF (A /= B .AND. C <= D .OR. E >= F) CALL P", false},
      {"DATA X /1.0/", false},
      {"X = 'A=B'", true},
      {"CHARACTER*4 C ! 'A=B'", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsAssignmentStatement(c.statement), c.assigns) << c.statement;
    if (c.assigns) {
      EXPECT_FALSE(MayStandAmongDeclarations(c.statement)) << c.statement;
    }
  }
  EXPECT_TRUE(MayStandAmongDeclarations("REAL X"));
  EXPECT_TRUE(MayStandAmongDeclarations("EXTERNAL F"));
}

}  // namespace
}  // namespace brimtal
