// Turns a result text into a Free Pascal unit, as a user would: the types the text asks
// for (its array types, TComplex, TDoubleComplex, the charN types), then its interface and
// implementation texts.
#pragma once

#include <string>

namespace brimtal::testing {

std::string MakePascalUnit(const std::string& resultText, const std::string& unitName);

}  // namespace brimtal::testing
