/*
 * Checks how a window's place is written as text and read back, and how a window lying off the
 * screens is moved into reach. The text is an optional letter for the state, then left, top, width
 * and height. Reading takes two steps: PlacementShow removes the letter, which leaves the text in
 * the form PlacementRect reads. KeepOnScreen works on rectangles alone, with the screens passed
 * in, so the cases need no real display.
 */
#include "support/window_placement.h"

#include <gtest/gtest.h>

#include <vector>

namespace brimtal {
namespace {

TEST(ParseNextInt, TakesIntegersOffTheFront) {
  struct Case {
    std::string text;
    std::vector<int> values;  // the integers taken, until the first false
    std::string rest;
  };
  // Leading white space is skipped even when no integer follows, but a comma or a lone sign stays
  // in the text. A tenth 9 would pass 2147483647, so the long number stops after nine digits and
  // the last two become the next integer.
  const std::vector<Case> cases = {
      {"10 20 640 480", {10, 20, 640, 480}, ""},
      {"10,20", {10}, ",20"},
      {"", {}, ""},
      {"   \t ", {}, ""},
      {"abc", {}, "abc"},
      {"-30 +7", {-30, 7}, ""},
      {"  12abc", {12}, "abc"},
      {"-", {}, "-"},
      {"2147483647 -2147483648", {2147483647, -2147483648}, ""},
      {"99999999999", {999999999, 99}, ""},  // an integer cannot go on past 32 bits
      {"1 2 3 4 5", {1, 2, 3, 4, 5}, ""},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    std::vector<int> values;
    // Starts at -1 so that the 0 found after the loop must come from the call that returned false.
    int value = -1;
    while (ParseNextInt(text, value)) values.push_back(value);
    EXPECT_EQ(value, 0) << c.text;
    EXPECT_EQ(values, c.values) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
}

TEST(Placement, FormatAndState) {
  EXPECT_EQ(FormatPlacement(WindowShow::Maximized, {10, 20, 640, 480}), "A10 20 640 480");
  EXPECT_EQ(FormatPlacement(WindowShow::Minimized, {-5, 0, 1, 2}), "I-5 0 1 2");
  EXPECT_EQ(FormatPlacement(WindowShow::Normal, {10, 20, 640, 480}), "10 20 640 480");
  struct Case {
    std::string text;
    WindowShow show;
    std::string rest;
  };
  // Either case of the letter is accepted and removed. Another letter means Normal and stays in
  // the text, where it later keeps the rectangle from being read.
  const std::vector<Case> cases = {
      {"A10 20 640 480", WindowShow::Maximized, "10 20 640 480"}, {"a1 2 3 4", WindowShow::Maximized, "1 2 3 4"},
      {"i1 2 3 4", WindowShow::Minimized, "1 2 3 4"},            {"A", WindowShow::Maximized, ""},
      {"10 20 640 480", WindowShow::Normal, "10 20 640 480"},    {"", WindowShow::Normal, ""},
      {"X1 2 3 4", WindowShow::Normal, "X1 2 3 4"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(PlacementShow(text), c.show) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
}

TEST(Placement, RectangleNeedsFourIntegers) {
  struct Case {
    std::string text;
    bool placed;
    ScreenRect rect;
  };
  // A negative left or top becomes 0, while a negative width passes as it is. Text after the
  // fourth integer is ignored.
  const std::vector<Case> cases = {
      {"10 20 640 480", true, {10, 20, 640, 480}},
      {"-30 -40 640 480", true, {0, 0, 640, 480}},
      {"10 20 -5 480", true, {10, 20, -5, 480}},
      {"10 20 640", false, {}},
      {"10 20 640 x", false, {}},
      {"", false, {}},
      {"1 2 3 4 junk", true, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    // Filled with sevens to show that a failed read leaves the caller's rectangle untouched, even
    // when the first three integers were good.
    ScreenRect rect{7, 7, 7, 7};
    EXPECT_EQ(PlacementRect(c.text, rect), c.placed) << c.text;
    const ScreenRect untouched{7, 7, 7, 7};
    EXPECT_EQ(rect, c.placed ? c.rect : untouched) << c.text;
  }
}

TEST(KeepOnScreen, PullsWindowsBackOntoTheScreens) {
  const std::vector<ScreenRect> one = {{0, 0, 1024, 768}};
  // The second screen has negative coordinates, so a negative left does not by itself mean off
  // screen. It is also 56 shorter than the first, which leaves a gap below it.
  const std::vector<ScreenRect> leftSecond = {{0, 0, 1920, 1080}, {-1280, 0, 1280, 1024}};
  const std::vector<ScreenRect> withTaskbar = {{0, 0, 1024, 728}};
  struct Case {
    const char* what;
    std::vector<ScreenRect> screens;
    ScreenRect window, kept;
  };
  // A strip of 50 must stay within reach, and the size is kept. On a screen 1024 wide, left is at
  // most 1024 - 50 = 974. A window 200 wide at -180 ends at 20, so it moves to 50 - 200 = -150. On
  // the left screen the right edge must reach -1280 + 50 = -1230, so a width of 640 gives -1870.
  const std::vector<Case> cases = {
      {"on screen stays", one, {100, 100, 300, 200}, {100, 100, 300, 200}},
      {"left past the right edge", one, {1000, 100, 300, 200}, {974, 100, 300, 200}},
      {"right edge left of 50", one, {-180, 100, 200, 200}, {-150, 100, 200, 200}},
      {"top past the bottom", one, {100, 740, 300, 200}, {100, 718, 300, 200}},
      {"bottom above 50", one, {100, -280, 300, 300}, {100, -250, 300, 300}},
      {"far away", one, {5000, 5000, 300, 200}, {974, 718, 300, 200}},
      {"work area without the taskbar", withTaskbar, {100, 700, 300, 200}, {100, 678, 300, 200}},
      {"on the screen to the left stays", leftSecond, {-1000, 100, 640, 480}, {-1000, 100, 640, 480}},
      {"past the left screen's left edge", leftSecond, {-2000, 100, 640, 480}, {-1870, 100, 640, 480}},
      {"below the left screen", leftSecond, {-1000, 1100, 640, 480}, {-1000, 974, 640, 480}},
      {"in the gap below the short left screen", leftSecond, {-700, 1040, 640, 200}, {-700, 974, 640, 200}},
      {"a window of no size is put in the primary", one, {5000, -9000, 0, 0}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(KeepOnScreen(c.window, c.screens), c.kept) << c.what;
  // A second pass that does not lean on the expected numbers: each result must meet at least one
  // screen. The far edges are compared with >=, so the window of no size at 0, 0 counts as well.
  for (const Case& c : cases) {
    const ScreenRect kept = KeepOnScreen(c.window, c.screens);
    bool visible = false;
    for (const ScreenRect& area : c.screens)
      visible |= kept.left < area.Right() && kept.Right() >= area.left && kept.top < area.Bottom() && kept.Bottom() >= area.top;
    EXPECT_TRUE(visible) << c.what;
  }
}

}  // namespace
}  // namespace brimtal
