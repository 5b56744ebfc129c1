/*
 * Pins down how Fortran source text is cut into statements in fixed and free form, and tests the
 * scanning helpers LineLength, HoldsQuoteOrBang and StripQuoted by themselves. The tables run
 * whole texts through AllStatements, which pulls statements from one StatementReader until it gets
 * an empty string, the sign that the text is used up. Other tests call the reader step by step,
 * because RemainingText and ReadPos depend on how far it has read. Ending a statement takes a look
 * at the line after it, and much of what is checked here follows from that.
 */
#include "converter/fortran/statement_reader.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/text_utils.h"

namespace brimtal {
namespace {

// Fixed form is the default, so free-form tables must pass their form. The bound of 1000 calls
// turns a reader that never reports its end into a failed comparison instead of a hanging test; a
// text with more statements than that would be cut short.
std::vector<std::string> AllStatements(const std::string& text, SourceForm form = SourceForm::Fixed) {
  StatementReader reader(text, form);
  std::vector<std::string> statements;
  for (int guard = 0; guard < 1000; ++guard) {
    std::string statement = reader.NextStatement();
    if (statement.empty()) break;
    statements.push_back(statement);
  }
  return statements;
}

struct ReaderCase {
  const char* what;
  std::string text;
  std::vector<std::string> statements;
};

// In fixed form a mark in column 6 continues the statement and the text from column 7 on is
// appended as it stands: "     $ + 2" adds " + 2", blank included. An empty line leaves the
// statement open, while a line of blanks or a lone CR closes it, so that the continuation after it
// becomes a statement of its own, " + 2".
TEST(StatementReader, JoinsCleansAndSplitsStatements) {
  const std::vector<ReaderCase> cases = {
      {"continuation keeps column 7 on", "      X = 1\n     $ + 2\n", {"X = 1 + 2"}},
      {"comment line inside a continuation", "      X = 1\nC note\n*  more\n! bang\nc low\n     $ + 2\n", {"X = 1 + 2"}},
      {"quoted text removed", "      CALL XERBLA( 'DGEMM ', INFO )\n", {"CALL XERBLA( , INFO )"}},
      {"doubled apostrophe vanishes", "      X = 'IT''S'\n", {"X ="}},
      {"bang inside quotes cuts nothing", "      PRINT *, 'A!B', \"C!D\", N\n", {"PRINT *, , , N"}},
      {"unpaired apostrophe stays", "      X = 'ABC\n", {"X = 'ABC"}},
      {"bang comment cut", "      INTEGER N ! count\n", {"INTEGER N"}},
      {"lower case comes out upper", "      integer n\n      real x\xE9\n", {"INTEGER N", "REAL X\xE9"}},
      {"line of blanks ends the statement", "      X = 1\n   \n     $ + 2\n", {"X = 1", " + 2"}},
      {"line of a CR ends the statement", "      X = 1\n\r\n     $ + 2\n", {"X = 1", " + 2"}},
      {"empty line ends nothing", "      X = 1\n\n     $ + 2\n", {"X = 1 + 2"}},
      {"CR LF: CR of continuation lines stays", "      X = 1 +\r\n     $ 2 &\r\n     $ + 3\r\n      Y\r\n",
       {"X = 1 + 2 &\r + 3\r", "Y"}},
      {"zero in column 6 continues", "      X = 1\n     0+ 2\n", {"X = 1+ 2"}},
      {"TAB start never continues", "      X = 1\n\t    $ + 2\n", {"X = 1", "$ + 2"}},
      {"trailing ampersand dropped", "      CALL F(A, &\n     $ B)\n", {"CALL F(A,  B)"}},
      {"leading ampersand dropped", "      A = 1\n&B\n", {"A = 1", "B"}},
      {"lone ampersand adds nothing", "&\n      A\n", {"A"}},
      {"empty text", "", {}},
      {"only blank lines", "\n   \n\n\t\n", {}},
      {"last comment line is a statement", "      END\nC END OF FILE", {"END", "C END OF FILE"}},
      {"last bang line is not", "      END\n! NOTE", {"END"}},
      {"continuation first keeps its blanks", "     $ X\n", {" X"}},
      {"short lines are never continuations", "  $ X\n      Y\n", {"$ X", "Y"}},
      {"no final LF", "      A\n      B", {"A", "B"}},
  };
  for (const ReaderCase& c : cases) EXPECT_EQ(AllStatements(c.text), c.statements) << c.what;
}

// The reader has to take the line "y = 2" to learn that "x = 1" is complete. RemainingText gives
// that line back in its upper-cased form, whereas the line of z, not yet taken, keeps its case.
// Asking for the text must not use the line up: the next statement is still "Y = 2".
TEST(StatementReader, PutsTheNextLineBackUpperCased) {
  StatementReader reader("      x = 1\nc skipped\n      y = 2\n      z = 3\n");
  EXPECT_EQ(reader.NextStatement(), "X = 1");
  EXPECT_EQ(reader.RemainingText(), "      Y = 2\n      z = 3\n");
  // Counted: the first line; the comment skipped in the pass that ended the statement is not.
  EXPECT_EQ(reader.ReadPos(), 12);
  EXPECT_EQ(reader.SavedReadPos(), 12);
  EXPECT_EQ(reader.NextStatement(), "Y = 2");
  // Twelve characters for each of the two statement lines; the ten of the comment between them
  // stay uncounted even now.
  EXPECT_EQ(reader.ReadPos(), 24);
}

// Runs of comment and empty lines are skipped from their line ends, many lines at a time:
// whatever their lengths, the statement after them and the count of characters taken come
// out as if they were taken one line at a time, and comments alone at the end still give
// their last line.
TEST(StatementReader, SkipsRunsOfCommentLinesOfAnyLength) {
  for (size_t lines = 0; lines <= 4; ++lines) {
    // Comment line i holds its mark and length + i further characters, so the lines of one run
    // differ in length, and the steps of 7 shift their line ends. Length 0 gives a first line of a
    // bare "c".
    for (size_t length = 0; length <= 140; length += 7) {
      std::string comments;
      for (size_t i = 0; i < lines; ++i) {
        comments.push_back(i % 2 ? '*' : 'c');
        comments.append(length + i, 'x');
        comments.append(i == 1 ? "\n\n" : "\n");  // an empty line after the second
      }
      const std::string text = comments + "      x = 1\n" + comments + "      y = 2\n" + comments;
      StatementReader reader(text);
      EXPECT_EQ(reader.NextStatement(), "X = 1") << lines << " " << length;
      // Comments before the first statement count, those after it do not. One comment of length 0
      // is "c" and a LF, so the position is 2 + 12 = 14.
      EXPECT_EQ(reader.ReadPos(), static_cast<int64_t>(comments.size() + 12)) << lines << " " << length;
      EXPECT_EQ(reader.NextStatement(), "Y = 2") << lines << " " << length;
      // The search starts before the final LF to find the start of the last line. With two comment
      // lines the text ends in two LFs, so the last line is the empty one and no statement is
      // expected from it.
      std::string last = lines == 0 ? "" : comments.substr(comments.rfind('\n', comments.size() - 2) + 1);
      while (!last.empty() && last.back() == '\n') last.pop_back();
      // A comment returned as a statement is cut at the last statement column and upper-cased like
      // code.
      last = last.substr(0, kLastStatementColumn);
      for (char& c : last) c = UpperChar(c);
      EXPECT_EQ(reader.NextStatement(), last) << lines << " " << length;
      EXPECT_TRUE(reader.NextStatement().empty());
    }
  }
}

// The LF is found wherever it stands about the blocks of bytes looked at a time, and no byte
// past those available counts.
TEST(StatementReader, LineLengthAboutEveryBlock) {
  for (size_t length = 0; length <= 70; ++length) {
    const std::string line(length, 'x');
    const std::string text = line + "\nyy\n";
    EXPECT_EQ(LineLength(text.data(), text.size()), length) << length;
    EXPECT_EQ(LineLength(line.data(), line.size()), length) << length;
    // Here the buffer goes on past the given size, with a LF further along; the answer must stop
    // at the size.
    EXPECT_EQ(LineLength(text.data(), length / 2), length / 2) << length;
  }
}

TEST(StatementReader, LastLinePutBackGetsItsLineFeed) {
  StatementReader reader("      A\n      b");
  EXPECT_EQ(reader.NextStatement(), "A");
  EXPECT_EQ(reader.RemainingText(), "      B\n");
}

// One statement spread over 10000 lines. A join that copied the whole statement again for each
// line would show in the running time, as the expectations look only at the result.
TEST(StatementReader, LongContinuationChainsAreLinear) {
  std::string text = "      CALL F(A0";
  for (int i = 1; i < 10000; ++i) text += "\n     $,A" + std::to_string(i);
  text += ")\n";
  auto statements = AllStatements(text);
  ASSERT_EQ(statements.size(), 1u);
  EXPECT_EQ(statements[0].substr(0, 13), "CALL F(A0,A1,");
  EXPECT_EQ(statements[0].back(), ')');
}

// A line continues only through "&" at the end of the one before. If the next line starts with "&"
// too, the blanks after that mark count, hence two blanks in "CALL F(A,  B)" against one without
// it. The empty piece between two semicolons yields no statement, which would otherwise read as
// the end.
TEST(StatementReader, ReadsFreeForm) {
  const std::vector<ReaderCase> cases = {
      {"comment after code", "integer :: n ! the count\nreal x\n", {"INTEGER :: N", "REAL X"}},
      {"comment and blank lines", "! head\n\n   ! indented\nend\n", {"END"}},
      // Each line is trimmed: columns mean nothing; what stood before the "&" stays.
      {"ampersand at the end", "call f(a, &\n       b)\n", {"CALL F(A, B)"}},
      {"ampersand at both ends", "call f(a, &\n   & b)\n", {"CALL F(A,  B)"}},
      {"comment after the ampersand", "call f(a, & ! more below\n  ! a note\n\n  &b)\n", {"CALL F(A, B)"}},
      {"semicolons", "a = 1; b = 2 ;; c = 3\n", {"A = 1", "B = 2", "C = 3"}},
      {"quotes holding bang and ampersand", "x = 'a!b&' // \"c;d!\" ! note\ny = 1\n", {"X =  //", "Y = 1"}},
      {"preprocessor lines", "#ifdef X\nuse m\n#endif\n  #define Y\nend\n", {"USE M", "END"}},
      {"CR LF", "subroutine s(a)\r\n  integer :: a &\r\n   , b\r\nend\r\n", {"SUBROUTINE S(A)", "INTEGER :: A , B", "END"}},
      {"columns mean nothing", "C = 1\n     $ X = 2\n*\n", {"C = 1", "$ X = 2", "*"}},
      {"no final line feed", "end", {"END"}},
  };
  for (const ReaderCase& c : cases) EXPECT_EQ(AllStatements(c.text, SourceForm::Free), c.statements) << c.what;
}

// Sixteen bytes at a time, the last sixteen again: a quote or "!" counts at every place.
TEST(HoldsQuoteOrBang, FindsTheMarkAtEveryPlace) {
  // Lengths up to 40 cover texts shorter than one block, whole blocks, and tails. At length 20 the
  // last sixteen bytes start at index 4 and overlap the first block.
  for (size_t length = 0; length <= 40; ++length) {
    const std::string plain(length, 'A');
    EXPECT_FALSE(HoldsQuoteOrBang(plain)) << length;
    for (size_t at = 0; at < length; ++at) {
      for (const char mark : {'\'', '"', '!'}) {
        std::string text = plain;
        text[at] = mark;
        EXPECT_TRUE(HoldsQuoteOrBang(text)) << length << " " << at << " " << mark;
      }
    }
  }
}

// Only the given quote character counts, and the text is changed in place. A doubled quote needs
// no rule of its own: 'IT''S' is two complete pieces side by side, and both go. A quote without a
// partner stays with what follows it.
TEST(StripQuoted, RemovesCompletePiecesLeftToRight) {
  struct Case {
    char quote;
    std::string in, out;
  };
  const std::vector<Case> cases = {
      {'\'', "A 'B' C 'D' E", "A  C  E"}, {'\'', "'IT''S'", ""},  {'\'', "X = 'ABC", "X = 'ABC"},
      {'\'', "'A' 'B", " 'B"},            {'"', "\"A\"'B'", "'B'"}, {'\'', "", ""},
  };
  for (const Case& c : cases) {
    std::string text = c.in;
    StripQuoted(c.quote, text);
    EXPECT_EQ(text, c.out) << c.in;
  }
}

}  // namespace
}  // namespace brimtal
