// The type Fortran gives a name that no declaration types: by its first letter, INTEGER for
// I to N and REAL otherwise, unless the routine's IMPLICIT statements say other.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace brimtal {

struct ImplicitType {
  std::string_view keyword;  // a declaration keyword (of the keyword table), e.g. "DOUBLE PRECISION"; empty after IMPLICIT NONE
  std::string suffix;        // its length or kind, e.g. "*8", "(8)"
};

class ImplicitTypes {
 public:
  ImplicitTypes();

  // Takes "IMPLICIT type (letters) [, type (letters)]..." or "IMPLICIT NONE" into account;
  // later statements override earlier ones for the same letter. Other statements change nothing.
  void Apply(std::string_view statement);

  // The type for a name; its keyword is empty when IMPLICIT NONE leaves the name untyped.
  const ImplicitType& For(std::string_view name) const;

 private:
  std::array<ImplicitType, 26> byLetter_;
  ImplicitType real_;
};

}  // namespace brimtal
