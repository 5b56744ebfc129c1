// The body scan finds a dummy argument standing before "(" as the statement reader would
// read the routine; its quick look over the raw text must never skip a spot the whole walk
// would count.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "converter/fortran/routine_body_scan.h"

namespace brimtal {
namespace {

std::vector<bool> Scan(const std::string& text, std::vector<std::string_view> names, bool walkEvery) {
  RoutineBodyUses uses;
  uses.names = std::move(names);
  uses.walkEveryStatement = walkEvery;
  ScanRoutineBody(text, 0, uses);
  return uses.found;
}

struct BodyCase {
  const char* what;
  std::string text;
  bool found;  // the name, sought alone
};

// The quick look and the whole walk must both give each case's answer.
template <size_t N>
void ExpectFoundBothWays(const BodyCase (&cases)[N], std::string_view name) {
  for (const BodyCase& c : cases) {
    for (const bool walkEvery : {false, true})
      EXPECT_EQ(Scan(c.text, {name}, walkEvery), std::vector<bool>{c.found}) << c.what << (walkEvery ? " (walk)" : "");
  }
}

TEST(RoutineBodyScanTest, FindsTheNameAsTheReaderJoinsAndCleansLines) {
  const BodyCase cases[] = {
      {"in an expression", "      Y = F(X)\n      END\n", true},
      {"lower case, blanks before the bracket", "      y = f  (x)\n      end\n", true},
      {"an array element of another name", "      Y = FF(X) + G(F)\n      END\n", false},
      {"in a comment line", "*     F(X) is called\n      END\n", false},
      {"past column 72", "      Y = 1" + std::string(61, ' ') + "+ F(X)\n      END\n", false},
      {"just before column 73", "      Y = 1" + std::string(56, ' ') + "+ F(X)\n      END\n", true},
      {"after the END", "      END\n      Y = F(X)\n", false},
      {"quoted", "      PRINT *, 'F(X)'\n      END\n", false},
      {"after a \"!\" comment", "      Y = 1 ! F(X)\n      END\n", false},
      {"joined by removing a quoted piece", "      Y = F'A'(X)\n      END\n", true},
      {"the name split over a continuation line", "      Y = 2*F\n     $(X)\n      END\n", true},
      {"the name continued from the line before", "      Y = 2*F\n     $F(X)\n      END\n", false},
      {"the name begun on the line before", "      Y = 2*G\n     $F(X)\n      END\n", false},
      {"blanks end the line before (trimmed)", "      Y = 2*G \n     $F(X)\n      END\n", false},
      {"blanks begin the continuation", "      Y = 2*G\n     $ F(X)\n      END\n", true},
      {"a name ended by a comment line between", "      Y = 2*F\n* note\n     $ (X)\n      END\n", true},
      {"a quote in the first columns shifts the line", "  'AB'$F(X)\n      END\n", false},
      {"the line before holds quoted text", "      Y = G('A')*F\n     $(X)\n      END\n", true},
      {"the name before is quoted", "      Y = G('F')\n     $(X)\n      END\n", false},
      {"a quote in the first columns makes a continuation line", "      Y = 2*F\n'AB'     $ (X)\n      END\n", true},
      {"a quote in the first columns, read as a first line", "'AB'  Y = F(X)\n      END\n", true},
      {"a continuation mark then the name", "     1F(X)\n      END\n", true},
      {"a label before it", "   10 F(X) = 1\n      END\n", true},
      {"a TAB line", "\tY = F(X)\n      END\n", true},
  };
  ExpectFoundBothWays(cases, "F");
}

// The quick look rules most brackets out by the two characters before them: those must be
// the two the walk reads, wherever quoted text or a continuation line moves them.
TEST(RoutineBodyScanTest, RulesOutBracketsByTheLastTwoCharactersAsTheWalkReadsThem) {
  const BodyCase cases[] = {
      {"the name itself", "      Y = AB(X)\n      END\n", true},
      {"a longer name ending the same way", "      Y = CAB(X)\n      END\n", false},
      {"another name ending with B", "      Y = XB(X)\n      END\n", false},
      {"the name of one letter", "      Y = 2*B(X)\n      END\n", false},
      {"joined by removing a quoted piece", "      Y = A'x'B(X)\n      END\n", true},
      {"joined by removing a piece in double quotes", "      Y = A\"x\"B(X)\n      END\n", true},
      {"begun on the line before", "      Y = 2*A\n     $B(X)\n      END\n", true},
      {"begun two lines before", "      Y = 2*A\n     $\n     $B(X)\n      END\n", true},
      {"after a continuation mark that is a letter", "      Y = 2*C\n     AB(X)\n      END\n", false},
      {"after a continuation mark, begun before", "      Y = 2*A\n     BB(X)\n      END\n", true},
  };
  ExpectFoundBothWays(cases, "AB");
}

TEST(RoutineBodyScanTest, FindsNamesOfAnyLength) {
  for (const size_t length : {1u, 31u, 63u, 64u, 79u, 80u, 200u}) {
    // Sixty columns of the name on each continuation line, then the bracket.
    const std::string name(length, 'Q');
    std::string text = "      Y = 1 +\n     $ ";
    for (size_t at = 0; at < length; at += 60) text += name.substr(at, 60) + "\n     $";
    text += "(X)\n      END\n";
    for (const bool walkEvery : {false, true}) {
      EXPECT_EQ(Scan(text, {name, "QQ"}, walkEvery), (std::vector<bool>{true, length == 2})) << length;
      EXPECT_EQ(Scan(text, {std::string_view(name).substr(1)}, walkEvery), std::vector<bool>{false}) << length;
    }
  }
}

// The quick look reads the text sixty-four bytes at a time: a quote in a line's first columns
// counts wherever the line begins.
TEST(RoutineBodyScanTest, QuotesInTheFirstColumnsCountAtEveryAlignment) {
  for (size_t shift = 0; shift < 70; ++shift) {
    std::string text = "*";
    text.append(shift, ' ');
    text += "\n      Y = 2*F\n'AB'     $ (X)\n      END\n*";
    text.append(100, '-');  // so that the line is read by the sixty-four byte steps too
    EXPECT_EQ(Scan(text, {"F"}, false), std::vector<bool>{true}) << shift;
  }
}

// Found by fuzzing: two lines in a row cleaned early (a quote in their first columns) once
// overwrote the line before while it was still read.
TEST(RoutineBodyScanTest, KeepsTheLineBeforeWhenLinesAreCleaned) {
  const std::string text = "      Y = 'A'\n  ''   $X\n  ''   $Y(1)\n  ''   $+Z(2)\n      END\n";
  for (const bool walkEvery : {false, true})
    EXPECT_EQ(Scan(text, {"XY", "Y", "Z"}, walkEvery), (std::vector<bool>{true, false, true}));
}

// Random bodies from the characters that matter to the reader: both ways must agree.
TEST(RoutineBodyScanTest, QuickLookAgreesWithTheWholeWalk) {
  const std::vector<std::string> pieces = {"F",  "G",  "FG", "f",  "(",  ")",  " ",     "  ",    "'",      "\"",
                                           "!",  "&",  "$",  "=",  "*",  "C",  "\t",    "1",     "\n",     "\n     $",
                                           "\n", "\r", "X",  "END", "\n      END\n",     "\n*",   "\n     1", "\n      ", "\n'AB'"};
  std::mt19937 random(12345);
  std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1), length(1, 150);
  int disagreements = 0, found = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (size_t n = length(random); n > 0; --n) text += pieces[pick(random)];
    const std::vector<std::string_view> names = {"F", "FG", "X"};
    const std::vector<bool> walked = Scan(text, names, true);
    const std::vector<bool> quick = Scan(text, names, false);
    if (walked != quick) {
      ++disagreements;
      ADD_FAILURE() << "differs on:\n" << text;
      if (disagreements > 5) break;
    }
    for (bool f : walked) found += f;
  }
  // The random bodies reach both outcomes often.
  EXPECT_GT(found, 1000);
}

}  // namespace
}  // namespace brimtal
