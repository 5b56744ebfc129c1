// Fortran type spellings and the Pascal type names that stand for them, and the list of
// array type names a run hands out.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "converter/fortran/arg_table.h"
#include "converter/pascal/output_target.h"

namespace brimtal {

constexpr size_t kTypeRows = 37;
extern const std::array<std::string_view, kTypeRows> FortranTypeNames;
// The Pascal names of the default target; the GNU target differs in its LOGICAL rows.
extern const std::array<std::string_view, kTypeRows> PascalTypeNames;
std::string_view PascalTypeName(size_t row, OutputTarget target);

// The length of a CHARACTER item from its suffix: "*(*)" gives 256, "*6" and "(6)" give 6;
// the length 1 and anything else give an empty text.
std::string CharLength(std::string_view suffix);

class TypeMapper : public ArgTyping {
 public:
  explicit TypeMapper(OutputTarget target = OutputTarget::Default);

  // The Pascal type name for the argument's FortranType and Spec: an exact row (never for a
  // dimensioned argument other than CHARACTER), a "char" type, an array type "ary"
  // [dimensions] element (added to ArrayTypeList once; for a CHARACTER array the element is
  // the "char" type of its length), the element name + Spec + "???" for a suffix it cannot
  // place, or empty when no row fits.
  // The answer stays valid as long as the mapper does.
  const std::string& MapType(const Targ& arg) override;
  // A reserved word of Pascal, or LENGTH, gets "_" after its name (see pascal_names.h).
  bool TakesNameSuffix(std::string_view key) const override;

  // Forgets the array type names handed out since ArrayTypeList had that length, for a routine
  // that is left out after all: they leave the list, and go into it again when a later
  // routine needs them.
  void ForgetArrayTypesSince(size_t listLength);

  // ";" then each array type name followed by ";", in the order first handed out.
  std::string ArrayTypeList = ";";

 private:
  std::string Map(const Targ& arg);
  std::string ArrayTypeName(std::string_view bracket, std::string_view element);

  OutputTarget target_;
  // Answers already given in this run: a type and suffix always map to the same name, and
  // an array name given once is in ArrayTypeList already.
  std::unordered_map<std::string, std::string> answers_;
  // The answers that put a new name into ArrayTypeList, with the list's length before it.
  std::vector<std::pair<size_t, std::string>> newNames_;
  std::string answerKey_;
};

}  // namespace brimtal
