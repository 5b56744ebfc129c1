// The arithmetic of saving and restoring a window's placement, without any window: the
// stored text, reading integers off it, and keeping a window on the screens.
#pragma once

#include <string>
#include <vector>

namespace brimtal {

struct ScreenRect {
  int left = 0, top = 0, width = 0, height = 0;
  int Right() const { return left + width; }
  int Bottom() const { return top + height; }
  bool operator==(const ScreenRect&) const = default;
};

enum class WindowShow { Normal, Maximized, Minimized };

// Removes the white space at the front of the text, then takes an optional sign and the
// digits that follow (as long as the number fits in 32 bits) off it. False, with 0, when
// no digit was there; what follows the number stays in the text.
bool ParseNextInt(std::string& text, int& value);

// "A" (maximized) or "I" (minimized) or nothing, then "left top width height".
std::string FormatPlacement(WindowShow show, const ScreenRect& normal);

// The stored text split as a restore reads it: a first letter A or I (either case) is the
// state, the rest goes to PlaceWindow.
WindowShow PlacementShow(std::string& text);

// The rectangle PlaceWindow gives a window from the text: false when the text does not hold
// four integers; a negative left or top becomes 0, width and height are taken as they are.
bool PlacementRect(std::string text, ScreenRect& rect);

// Pulls the window back so that at least 50 pixels of it lie on the work area of the screen
// it is on most (the nearest one when it is on none), then, should it still touch no work
// area at all, onto the first one. The first work area is the primary screen's.
ScreenRect KeepOnScreen(const ScreenRect& window, const std::vector<ScreenRect>& workAreas);

}  // namespace brimtal
