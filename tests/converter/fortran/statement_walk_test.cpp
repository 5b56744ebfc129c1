// The walk takes the statements the StatementReader takes, byte for byte, and tells the same
// position after each, over small texts that try each of the reader's rules and over every file
// of the fixtures and of the LAPACK trees.
#include "converter/fortran/statement_walk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "converter/fortran/statement_reader.h"
#include "helpers/temp_folder.h"

namespace brimtal {
namespace {

// The first statement that differs, or empty.
std::string Difference(std::string_view text) {
  StatementReader reader(text);
  StatementWalk walk(text);
  std::string expected;
  for (int number = 1; number < 100000; ++number) {
    reader.NextStatement(expected);
    const std::string_view walked = walk.Next();
    if (walked != expected)
      return "statement " + std::to_string(number) + ": \"" + std::string(walked) + "\", not \"" + expected + "\"";
    if (walk.UnreadPosition() != reader.UnreadPosition())
      return "after statement " + std::to_string(number) + ": at " + std::to_string(walk.UnreadPosition()) + ", not " +
             std::to_string(reader.UnreadPosition());
    if (expected.empty()) return std::string();
  }
  return "no end";
}

TEST(StatementWalk, TakesTheStatementsTheReaderTakes) {
  const std::string card(80, 'x');
  const char* const texts[] = {
      "      SUBROUTINE S( N )\n      n = 1\n      END\n",
      "      CALL P( A,\n     $        B )\nC comment\n*     another\n      X = 'it''s' // \"q\"\n",
      "      X = 1 ! a comment\n     & + 2\n\n      Y = 3\r\n     $  + 4\r\n",
      "'A'   X = 1\n      Y = 2\n     '  Z\n",  // quotes in the first columns
      "      A = 1\n      ! only a comment\n     $ + 2\n",
      "      &X = 1\n      Y = 2 &\n     $&3\n",
      "   10 CONTINUE\n\t X = 1\n",
      "      X = 1\nC only comments follow\nC the last\n",
      "      X = 1\n     $",
      "",
      "\n\n",
      "C nothing but comments\n",
  };
  for (const char* text : texts) EXPECT_EQ(Difference(text), "") << text;
  // Columns past 72, with and without a CR after them.
  const std::string longLines =
      "      X = 1" + card + "\n      Y = 2" + card + "\r\n     $ + 3" + std::string(70, ' ') + "\r\n";
  EXPECT_EQ(Difference(longLines), "");
}

TEST(StatementWalk, TakesTheStatementsOfEveryFile) {
  size_t files = 0;
  for (const char* tree : {"/tests/e2e/fixtures", "/../shared/corpus/lapack-3.1", "/../shared/corpus/lapack-3.12"}) {
    const std::string root = std::string(BRIMTAL_SOURCE_DIR) + tree;
    if (!std::filesystem::is_directory(root)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      const std::string extension = entry.path().extension().string();
      if (!entry.is_regular_file() || (extension != ".f" && extension != ".F")) continue;
      ++files;
      EXPECT_EQ(Difference(testing::ReadBytes(entry.path().string())), "") << entry.path();
    }
  }
  EXPECT_GT(files, 20u);
}

}  // namespace
}  // namespace brimtal
