/*
 * Covers small text helpers that work byte by byte: cutting at separators, removing or joining
 * blanks, trimming, shortening and ASCII upper case. The splitting functions take a piece off the
 * front of the source they are given, so repeated calls walk through it until it is empty. Letters
 * and white space are meant in the ASCII sense, and the checks include bytes above 0x7F, which
 * must come through unchanged.
 */
#include "support/text_utils.h"

#include <gtest/gtest.h>

#include <vector>

namespace brimtal {
namespace {

// The source is a copy because SplitAt uses it up. The loop ends once nothing is left, so "A,"
// gives only "A" and no empty piece after the last separator.
std::vector<std::string> AllPieces(std::string source, std::string_view separator) {
  std::vector<std::string> pieces;
  while (!source.empty()) pieces.push_back(SplitAt(source, separator));
  return pieces;
}

TEST(SplitAt, HandsOutPiecesBetweenSeparators) {
  struct Case {
    std::string source, separator;
    std::vector<std::string> pieces;
  };
  // Matching is exact in case. A separator that is empty, or longer than the source, is never
  // found, and the whole source comes out as one piece.
  const std::vector<Case> cases = {
      {"A,,B", ",", {"A", "", "B"}},
      {"A,", ",", {"A"}},
      {",A", ",", {"", "A"}},
      {"ABC", ";", {"ABC"}},
      {"AB", "ABC", {"AB"}},
      {"A,B", "", {"A,B"}},
      {"Function X", "FUNCTION", {"Function X"}},
      {"X FUNCTION F(A)", "FUNCTION", {"X ", " F(A)"}},
  };
  for (const Case& c : cases) EXPECT_EQ(AllPieces(c.source, c.separator), c.pieces) << c.source;
}

TEST(SplitAt, EmptySourceGivesEmptyPiece) {
  std::string source;
  EXPECT_EQ(SplitAt(source, ","), "");
  EXPECT_TRUE(source.empty());
}

// A lone newline does not end a line, so "b\nc" stays together up to the next CR LF.
TEST(SplitAt, ViewFormMovesOnlyTheStart) {
  std::string_view source = "a\r\nb\nc\r\n";
  EXPECT_EQ(SplitLine(source), "a");
  EXPECT_EQ(SplitLine(source), "b\nc");
  EXPECT_TRUE(source.empty());
}

TEST(SplitLine, CutsAtCrLfOnly) {
  std::string lf = "one\ntwo\n";
  EXPECT_EQ(SplitLine(lf), "one\ntwo\n");
  EXPECT_TRUE(lf.empty());
  EXPECT_EQ(AllPieces("one\r\ntwo\r\n", "\r\n"), (std::vector<std::string>{"one", "two"}));
  std::string chars = "x;y";
  EXPECT_EQ(SplitAtChar(chars, ';'), "x");
  EXPECT_EQ(chars, "y");
}

TEST(RemoveSpaces, RemovesBlanksOnly) {
  EXPECT_EQ(RemoveSpaces(""), "");
  EXPECT_EQ(RemoveSpaces("   "), "");
  EXPECT_EQ(RemoveSpaces(" A( LDA, * )\t B "), "A(LDA,*)\tB");
}

TEST(CountChar, CountsExactBytes) {
  EXPECT_EQ(CountChar("", 'a'), 0);
  EXPECT_EQ(CountChar("Aa", 'a'), 1);
  EXPECT_EQ(CountChar("(LDA,*,N)", ','), 2);
}

TEST(NormalizeBlanks, JoinsWordsWithSingleTabs) {
  struct Case {
    std::string in, out;
  };
  // Only blanks part words. In "A\t B" the tab belongs to the first word and the joining tab is
  // added to it, which makes two; in "A \t B" it stands alone between blanks and vanishes like an
  // empty word.
  const std::vector<Case> cases = {
      {"", ""},
      {" \t\r\n ", ""},
      {"A  B", "A\tB"},
      {"  DOUBLE   PRECISION  X  ", "DOUBLE\tPRECISION\tX"},
      {"A\tB C", "A\tB\tC"},
      {"A\t B", "A\t\tB"},
      {"A \t B", "A\tB"},
      {"A \r B", "A\tB"},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizeBlanks(c.in), c.out) << c.in;
}

// A count below zero or above the length changes nothing: 4 off "abc" leaves "abc" whole, while 3
// empties it.
TEST(ShortenBy, DropsTheLastCharactersWhenItCan) {
  struct Case {
    std::string in;
    long long n;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"abc", 1, "ab"}, {"abc", 3, ""}, {"abc", 4, "abc"}, {"abc", 0, "abc"}, {"abc", -1, "abc"}, {"", 1, ""},
  };
  for (const Case& c : cases) {
    std::string text = c.in;
    ShortenBy(text, c.n);
    EXPECT_EQ(text, c.out) << c.in << " " << c.n;
  }
}

TEST(Trim, RemovesEveryControlByteAtTheEndsOnly) {
  // The length is needed as the text begins with a zero byte, which is trimmed like the blanks and
  // line ends.
  EXPECT_EQ(Trim(std::string("\0 \t a b\r\n", 9)), "a b");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(Trim("\xA0x\xA0"), "\xA0x\xA0");  // a CP1252 no-break space is not white space
}

TEST(UpperCase, ChangesAsciiLettersOnly) {
  EXPECT_EQ(UpperCase("dgemm_\xE9z"), "DGEMM_\xE9Z");
  EXPECT_TRUE(SameTextAscii("Dgemm", "DGEMM"));
  // These two bytes are the small and capital form of one letter in CP1252, yet they count as
  // different.
  EXPECT_FALSE(SameTextAscii("\xE9", "\xC9"));
}

// Long texts go sixteen bytes at a time, the last sixteen again: every length and every
// byte value must come out as one byte at a time would.
TEST(UpperCase, EveryLengthAndEveryByte) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  for (size_t length = 0; length <= all.size(); ++length) {
    // Taken from the end, so short texts hold only the highest bytes: "z", byte 122, first appears
    // at length 134, and longer texts shift the small letters to other positions.
    const std::string text = all.substr(all.size() - length);
    std::string expected = text;
    for (char& c : expected) c = UpperChar(c);
    // Longer than the short results, so that old characters left behind would show.
    std::string copied = "old text longer than some of the new ones";
    AssignUpperCase(copied, text);
    std::string inPlace = text;
    UpperCaseInPlace(inPlace);
    EXPECT_EQ(copied, expected) << length;
    EXPECT_EQ(inPlace, expected) << length;
  }
}

}  // namespace
}  // namespace brimtal
