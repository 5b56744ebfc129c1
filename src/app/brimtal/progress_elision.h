// Fitting the progress line into a terminal's width.
#pragma once

#include <string>
#include <string_view>

namespace brimtal {

// The line as it fits in width columns: whole when it fits, otherwise "..." and its tail
// (the tail names the file); narrower than "..." itself, as many dots as fit. Never longer
// than width, for every width down to 0.
std::string ElideProgressLine(std::string_view line, size_t width);

}  // namespace brimtal
