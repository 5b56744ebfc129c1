// The progress line fits every terminal width, the narrowest included.
#include "app/brimtal/progress_elision.h"

#include <gtest/gtest.h>

namespace brimtal {
namespace {

// A line that is too long keeps its end behind three dots: at width 10 the last 7 characters
// remain, giving "...dgesv.f". Below width 4 there is room for dots only.
TEST(ProgressElision, FitsEveryWidth) {
  const std::string line = "12 : lapack/SRC/dgesv.f";  // 23 characters
  struct Case {
    size_t width;
    std::string shown;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {0, ""},
      {1, "."},
      {2, ".."},
      {3, "..."},
      {4, "...f"},
      {10, "...dgesv.f"},
      {22, "... lapack/SRC/dgesv.f"},
      {23, line},
      {24, line},
      {200, line},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(ElideProgressLine(line, c.width), c.shown) << "width " << c.width;
}

TEST(ProgressElision, NeverLongerThanTheWidth) {
  // Widths 0 to 8 pass the longest line, which has 7 characters, so each line is tried both cut
  // and whole.
  for (const std::string line : {"", "a", "abc", "abcd", "1 : x.f"})
    for (size_t width = 0; width <= 8; ++width) {
      const std::string shown = ElideProgressLine(line, width);
      EXPECT_LE(shown.size(), width) << line << " in " << width;
      // A line that just fits stays whole: "abc" at width 3 is not turned into dots.
      if (line.size() <= width) {
        EXPECT_EQ(shown, line);
      }
    }
}

}  // namespace
}  // namespace brimtal
