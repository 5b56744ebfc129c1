/*
 * Turns a window's placement into text and back, and works out where a window must move to stay
 * visible, on plain numbers with no toolkit calls. FormatPlacement writes the text; a restore
 * takes the state letter off with PlacementShow, then reads the rest with PlacementRect, which
 * draws each integer through ParseNextInt. KeepOnScreen picks a work area by overlap or distance
 * and lets PullInto shift the window, leaving its size alone.
 */
#include "support/window_placement.h"

#include <algorithm>
#include <climits>

#include "support/text_utils.h"

namespace brimtal {

namespace {

constexpr int kVisibleMargin = 50;

// Computed in long long, because the product of two int extents can exceed int; a negative extent
// means a gap and counts as no overlap.
long long Overlap(const ScreenRect& a, const ScreenRect& b) {
  const long long width = std::min<long long>(a.Right(), b.Right()) - std::max(a.left, b.left);
  const long long height = std::min<long long>(a.Bottom(), b.Bottom()) - std::max(a.top, b.top);
  return width > 0 && height > 0 ? width * height : 0;
}

// How far apart two rectangles are (0 when they touch or overlap), squared.
long long GapSquared(const ScreenRect& a, const ScreenRect& b) {
  const long long dx = std::max<long long>({0, static_cast<long long>(b.left) - a.Right(), static_cast<long long>(a.left) - b.Right()});
  const long long dy = std::max<long long>({0, static_cast<long long>(b.top) - a.Bottom(), static_cast<long long>(a.top) - b.Bottom()});
  return dx * dx + dy * dy;
}

// The four rules against one area, in their order.
ScreenRect PullInto(ScreenRect window, const ScreenRect& area) {
  // An area from 0 to 1920 moves a window at left 1900 to 1870; one at left -500 and 400 wide goes
  // to -350, so that its right edge ends at 50.
  if (window.left > area.Right() - kVisibleMargin) window.left = area.Right() - kVisibleMargin;
  if (window.left + window.width < area.left + kVisibleMargin) window.left = area.left + kVisibleMargin - window.width;
  if (window.top > area.Bottom() - kVisibleMargin) window.top = area.Bottom() - kVisibleMargin;
  if (window.top + window.height < area.top + kVisibleMargin) window.top = area.top + kVisibleMargin - window.height;
  return window;
}

}  // namespace

bool ParseNextInt(std::string& text, int& value) {
  value = 0;
  size_t at = 0;
  while (at < text.size() && IsWhite(text[at])) ++at;
  text.erase(0, at);

  size_t end = 0;
  bool negative = false;
  if (end < text.size() && (text[end] == '+' || text[end] == '-')) negative = text[end++] == '-';
  const size_t digitsStart = end;
  long long number = 0;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
    const long long next = number * 10 + (text[end] - '0');
    // The sign is applied before the range test, so -2147483648 is accepted whole, while
    // 2147483648 stops after 214748364 and leaves the 8 in the text.
    if ((negative ? -next : next) < INT_MIN || (negative ? -next : next) > INT_MAX) break;  // cannot go on
    number = next;
    ++end;
  }
  if (end == digitsStart) return false;  // nothing taken; the text stays
  value = static_cast<int>(negative ? -number : number);
  text.erase(0, end);
  return true;
}

std::string FormatPlacement(WindowShow show, const ScreenRect& normal) {
  std::string text = show == WindowShow::Maximized ? "A" : show == WindowShow::Minimized ? "I" : "";
  text += std::to_string(normal.left) + " " + std::to_string(normal.top) + " " + std::to_string(normal.width) + " " +
          std::to_string(normal.height);
  return text;
}

// The letter must be the very first character, since no white space is skipped here; a text
// without it is left untouched and means Normal.
WindowShow PlacementShow(std::string& text) {
  if (text.empty()) return WindowShow::Normal;
  const char first = UpperChar(text[0]);
  if (first != 'A' && first != 'I') return WindowShow::Normal;
  text.erase(0, 1);
  return first == 'A' ? WindowShow::Maximized : WindowShow::Minimized;
}

bool PlacementRect(std::string text, ScreenRect& rect) {
  // Read into a local, so the caller's rectangle keeps its values when a number is missing.
  ScreenRect read;
  if (!ParseNextInt(text, read.left) || !ParseNextInt(text, read.top) || !ParseNextInt(text, read.width) ||
      !ParseNextInt(text, read.height))
    return false;
  if (read.left < 0) read.left = 0;
  if (read.top < 0) read.top = 0;
  rect = read;
  return true;
}

ScreenRect KeepOnScreen(const ScreenRect& window, const std::vector<ScreenRect>& workAreas) {
  if (workAreas.empty()) return window;
  // The screen the window is on most, or else the nearest one.
  size_t on = 0;
  long long best = 0;
  for (size_t i = 0; i < workAreas.size(); ++i) {
    const long long overlap = Overlap(window, workAreas[i]);
    if (overlap > best) {
      best = overlap;
      on = i;
    }
  }
  // Index 0 stands until a strictly smaller gap is found, so equal distances go to the earlier
  // area.
  if (best == 0) {
    long long nearest = GapSquared(window, workAreas[0]);
    for (size_t i = 1; i < workAreas.size(); ++i) {
      const long long gap = GapSquared(window, workAreas[i]);
      if (gap < nearest) {
        nearest = gap;
        on = i;
      }
    }
  }
  ScreenRect kept = PullInto(window, workAreas[on]);
  for (const ScreenRect& area : workAreas)
    if (Overlap(kept, area) > 0) return kept;
  // A window too small or too strange for the rules: put it where it can be seen.
  kept = PullInto(window, workAreas[0]);
  if (Overlap(kept, workAreas[0]) > 0) return kept;
  // Reached for instance by a window of width 0, which overlaps nothing wherever it is put.
  kept.left = workAreas[0].left;
  kept.top = workAreas[0].top;
  return kept;
}

}  // namespace brimtal
