/*
 * Shortens a line from the front, so that its end survives.
 */
#include "app/brimtal/progress_elision.h"

namespace brimtal {

std::string ElideProgressLine(std::string_view line, size_t width) {
  constexpr std::string_view kEllipsis = "...";
  if (line.size() <= width) return std::string(line);
  if (width <= kEllipsis.size()) return std::string(kEllipsis.substr(0, width));
  std::string elided(kEllipsis);
  // With width 10 and 26 characters, the tail starts at 26 - 7 = 19.
  elided += line.substr(line.size() - (width - kEllipsis.size()));
  return elided;
}

}  // namespace brimtal
