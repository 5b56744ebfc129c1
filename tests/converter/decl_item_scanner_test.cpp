/*
 * Checks how one name or type keyword, with its suffix, is cut off the front of a declaration,
 * leaving the rest for the next call. In keyword mode the item is a type, as CHARACTER with *(*);
 * otherwise it is a name, as A with (LDA,*).
 */
#include "converter/decl_item_scanner.h"

#include <gtest/gtest.h>

#include <vector>

namespace brimtal {
namespace {

struct ScanCase {
  std::string text;
  bool keywordMode;
  std::string item, suffix, rest;
};

TEST(ScanDeclItem, TakesItemAndSuffixOffTheFront) {
  const std::vector<ScanCase> cases = {
      {"DOUBLE PRECISION A( LDA, * ), B( LDB, * )", true, "DOUBLE PRECISION", "", "A( LDA, * ), B( LDB, * )"},
      {"CHARACTER*(*) SRNAME", true, "CHARACTER", "*(*)", " SRNAME"},
      {"CHARACTER*1 UPLO", true, "CHARACTER", "*1", "UPLO"},
      {"EXTERNAL LSAME", true, "", "before", "EXTERNAL LSAME"},
      {"  \t EXTERNAL", true, "", "before", "EXTERNAL"},
      {"INTEGERN", true, "INTEGER", "", "N"},
      {"REAL*8 X", true, "REAL", "*8", "X"},
      {"DOUBLE COMPLEX Z", true, "DOUBLE COMPLEX", "", "Z"},
      {"COMPLEX*16 :: X", true, "COMPLEX", "*16::", "X"},
      {"INTEGER, INTENT(IN) :: N", true, "INTEGER", "", ", INTENT(IN) :: N"},
      {"LOGICAL*4", true, "LOGICAL", "*4", ""},
      {"A(LDA,*),B(LDB,*)", false, "A", "(LDA,*)", ",B(LDB,*)"},
      {"X", false, "X", "", ""},
      {"A(N(1)),B", false, "A", "(N(1)", "),B"},
      {"A(LDA,", false, "A", "(LDA,)", ""},  // a bracket left open is closed
      {"A(", false, "A", "()", ""},
      {"B*2,C", false, "B", "*2", ",C"},
      {"9X_1(2)", false, "9X_1", "(2)", ""},
      {"*8", false, "", "*8", ""},
      {"N=5,M", false, "N", "=5", ",M"},
      {"X!Y", false, "X", "", "!Y"},
      {"X\r(2)", false, "X", "(2)", ""},
  };
  for (const ScanCase& c : cases) {
    std::string_view text = c.text;
    // Neither string starts empty, so the table shows which outputs are set: item is cleared or
    // filled in every row, while suffix keeps "before" when keyword mode finds no type, as with
    // EXTERNAL.
    std::string item = "stale", suffix = "before";
    ScanDeclItem(text, item, suffix, c.keywordMode);
    EXPECT_EQ(item, c.item) << c.text;
    EXPECT_EQ(suffix, c.suffix) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
}

TEST(ScanDeclItem, ControlCharactersOtherThanBlanksJoinTheSuffix) {
  std::string_view text = "X*\t8";
  std::string item, suffix;
  // The tab after the * stays in the suffix, three characters in all, whereas the blank in *16 ::
  // above is dropped.
  ScanDeclItem(text, item, suffix, false);
  EXPECT_EQ(suffix, "*\t8");
}

}  // namespace
}  // namespace brimtal
