/*
 * Checks a scanner that takes declarations apart from the front: a call moves one item, a type
 * keyword or a name, and the suffix behind it into two strings, and shortens the caller's view to
 * what is left. The table compares all three results for each row, including brackets left open
 * and text that holds no type keyword. A last test counts the dimensions in brackets of the kind
 * the scanner gives as suffixes.
 */
#include "converter/fortran/decl_item_scanner.h"

#include <gtest/gtest.h>

#include <vector>

namespace brimtal {
namespace {

struct ScanCase {
  std::string text;
  ScanMode mode;
  std::string item, suffix, rest;
};

TEST(ScanDeclItem, TakesItemAndSuffixOffTheFront) {
  // A keyword's suffix that ends with a bracket leaves the blank behind it in the text ("
  // SRNAME"), while "*1" takes that blank along ("UPLO"). An open bracket gets as many ")" as are
  // missing: "((N,MAX(1," has three open and ends in ")))".
  const std::vector<ScanCase> cases = {
      {"DOUBLE PRECISION A( LDA, * ), B( LDB, * )", ScanMode::Keyword, "DOUBLE PRECISION", "", "A( LDA, * ), B( LDB, * )"},
      {"CHARACTER*(*) SRNAME", ScanMode::Keyword, "CHARACTER", "*(*)", " SRNAME"},
      {"CHARACTER*1 UPLO", ScanMode::Keyword, "CHARACTER", "*1", "UPLO"},
      {"EXTERNAL LSAME", ScanMode::Keyword, "", "before", "EXTERNAL LSAME"},
      {"  \t EXTERNAL", ScanMode::Keyword, "", "before", "EXTERNAL"},
      {"INTEGERN", ScanMode::Keyword, "INTEGER", "", "N"},
      {"REAL*8 X", ScanMode::Keyword, "REAL", "*8", "X"},
      {"DOUBLE COMPLEX Z", ScanMode::Keyword, "DOUBLE COMPLEX", "", "Z"},
      {"COMPLEX*16 :: X", ScanMode::Keyword, "COMPLEX", "*16::", "X"},
      {"INTEGER, INTENT(IN) :: N", ScanMode::Keyword, "INTEGER", "", ", INTENT(IN) :: N"},
      {"LOGICAL*4", ScanMode::Keyword, "LOGICAL", "*4", ""},
      {"A(LDA,*),B(LDB,*)", ScanMode::Name, "A", "(LDA,*)", ",B(LDB,*)"},
      {"X", ScanMode::Name, "X", "", ""},
      // Brackets nest: the one that closes the first "(" ends the suffix.
      {"A(N(1)),B", ScanMode::Name, "A", "(N(1))", ",B"},
      {"C((N-1)*M),D", ScanMode::Name, "C", "((N-1)*M)", ",D"},
      {"A(MAX(1,N)),B(2)", ScanMode::Name, "A", "(MAX(1,N))", ",B(2)"},
      {"CHARACTER*(LEN(X)) Y", ScanMode::Keyword, "CHARACTER", "*(LEN(X))", " Y"},
      {"A(LDA,", ScanMode::Name, "A", "(LDA,)", ""},  // a bracket left open is closed
      {"A((N,MAX(1,", ScanMode::Name, "A", "((N,MAX(1,)))", ""},
      {"A(", ScanMode::Name, "A", "()", ""},
      {"B*2,C", ScanMode::Name, "B", "*2", ",C"},
      {"9X_1(2)", ScanMode::Name, "9X_1", "(2)", ""},
      {"*8", ScanMode::Name, "", "*8", ""},
      {"N=5,M", ScanMode::Name, "N", "=5", ",M"},
      {"X!Y", ScanMode::Name, "X", "", "!Y"},
      {"X\r(2)", ScanMode::Name, "X", "(2)", ""},
  };
  for (const ScanCase& c : cases) {
    std::string_view text = c.text;
    // Both strings start filled to show what a call writes. For EXTERNAL in Keyword mode the item
    // must be emptied, the suffix must still be "before", and the text loses only its leading
    // blanks.
    std::string item = "stale", suffix = "before";
    ScanDeclItem(text, item, suffix, c.mode);
    EXPECT_EQ(item, c.item) << c.text;
    EXPECT_EQ(suffix, c.suffix) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
}

TEST(ScanDeclItem, ControlCharactersOtherThanBlanksJoinTheSuffix) {
  std::string_view text = "X*\t8";
  std::string item, suffix;
  ScanDeclItem(text, item, suffix, ScanMode::Name);
  EXPECT_EQ(suffix, "*\t8");
}

TEST(DimensionCount, CountsOnlyTheCommasOfTheOuterBracket) {
  // Commas in inner brackets do not count: "(MAX(1,N))" has one dimension, while "((N-4)*(M-4),K)"
  // has a single comma at the outer level and so two.
  const std::vector<std::pair<std::string, int>> cases = {
      {"(*)", 1}, {"(LDA,*)", 2}, {"(2,3,4)", 3}, {"((N-1)*M)", 1}, {"(MAX(1,N))", 1}, {"((N-4)*(M-4),K)", 2},
  };
  for (const auto& [bracket, dimensions] : cases) EXPECT_EQ(DimensionCount(bracket), dimensions) << bracket;
}

}  // namespace
}  // namespace brimtal
