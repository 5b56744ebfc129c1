/*
 * Maps a Fortran argument's declared type to a Pascal type name through two tables that share
 * their row numbers. MapType answers from a cache and leaves new cases to Map, which looks for an
 * exact row first and then for one that begins the type. Array types get made-up names, collected
 * in ArrayTypeList for the unit to declare. That list and the cache are tied: when names are taken
 * off the list, the answers that added them must go too.
 */
#include "converter/pascal/type_mapping.h"

#include "converter/fortran/arg_table.h"
#include "converter/fortran/decl_item_scanner.h"
#include "converter/pascal/pascal_names.h"
#include "support/text_utils.h"

namespace brimtal {

// The order matters, because the search by beginning takes the first row that fits: "REAL*8" must
// come before "REAL", or it would be mapped to single.
const std::array<std::string_view, kTypeRows> FortranTypeNames = {
    "INTEGER*1",  "INTEGER(1)", "INTEGER*2",      "INTEGER(2)",      "INTEGER*4",  "INTEGER(4)",
    "INTEGER*8",  "INTEGER(8)", "INTEGER",        "REAL*4",          "REAL(4)",    "REAL*8",
    "REAL(8)",    "DOUBLE PRECISION", "DOUBLEPRECISION", "REAL*16", "REAL(16)",   "REAL",
    "COMPLEX*8",  "COMPLEX(4)", "COMPLEX*16",     "COMPLEX(8)",      "DOUBLE COMPLEX", "DOUBLECOMPLEX",
    "COMPLEX*32", "COMPLEX(16)", "COMPLEX",       "LOGICAL*1",       "LOGICAL(1)", "LOGICAL*2",
    "LOGICAL(2)", "LOGICAL*4",  "LOGICAL(4)",     "LOGICAL*8",       "LOGICAL(8)", "LOGICAL",
    "CHARACTER",
};

// REAL is four bytes: Pascal's single, not its 8-byte real.
const std::array<std::string_view, kTypeRows> PascalTypeNames = {
    "shortint", "shortint", "smallint", "smallint", "integer",  "integer",  "int64",    "int64",
    "integer",  "single",   "single",   "double",   "double",   "double",   "double",   "xxx",
    "xxx",      "single",   "TComplex", "TComplex", "TDoubleComplex", "TDoubleComplex", "TDoubleComplex",
    "TDoubleComplex", "xxx", "xxx",    "TComplex", "boolean",  "boolean",  "wordbool", "wordbool",
    "longbool", "longbool", "xxx",      "xxx",      "longbool", "char",
};

namespace {

// The text must not be empty. "*8" and "(8)" both give "8", and no digit after the first character
// gives an empty string.
std::string DigitsFromSecond(std::string_view text) {
  size_t end = 1;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  return std::string(text.substr(1, end - 1));
}

}  // namespace

std::string CharLength(std::string_view suffix) {
  std::string length;
  if (!suffix.empty() && suffix[0] == '(')
    length = DigitsFromSecond(suffix);
  else if (!suffix.empty() && suffix[0] == '*')
    length = suffix.substr(0, 4) == "*(*)" ? "256" : DigitsFromSecond(suffix);
  // Empty stands for one character, so "*1" yields "char" and not "char1".
  if (length == "1") length.clear();
  return length;
}

std::string_view PascalTypeName(size_t row, OutputTarget target) {
  const std::string_view name = PascalTypeNames[row];
  if (target != OutputTarget::Gnu) return name;
  // gfortran's .TRUE. is 1: Free Pascal's 1-valued booleans of the same sizes.
  if (name == "longbool") return "Boolean32";
  if (name == "wordbool") return "Boolean16";
  return name;
}

TypeMapper::TypeMapper(OutputTarget target) : target_(target) {}

namespace {

// FortranType + Spec equals the row's text.
bool JoinedEquals(const Targ& arg, std::string_view row) {
  // Compares in two pieces, without building the joined string: "REAL" and "*8" match the row
  // "REAL*8".
  const std::string_view type = arg.FortranType, spec = arg.Spec;
  return type.size() + spec.size() == row.size() && row.substr(0, type.size()) == type &&
         row.substr(type.size()) == spec;
}

// The row's text stands at the start of FortranType + " ".
bool StandsAtStart(const Targ& arg, std::string_view row) {
  const std::string_view type = arg.FortranType;
  if (row.size() > type.size() + 1) return false;
  if (row.size() == type.size() + 1) return row.back() == ' ' && row.substr(0, type.size()) == type;
  return type.substr(0, row.size()) == row;
}

}  // namespace

bool TypeMapper::TakesNameSuffix(std::string_view key) const { return TakesPascalSuffix(key); }

const std::string& TypeMapper::MapType(const Targ& arg) {
  // The zero character keeps "REAL" with "*8" apart from "REAL*8" with no Spec.
  answerKey_.assign(arg.FortranType).append(1, '\0').append(arg.Spec).append(1, arg.IsCharacterArray ? 'A' : '-');
  auto found = answers_.find(answerKey_);
  if (found != answers_.end()) return found->second;
  const size_t listLength = ArrayTypeList.size();
  const std::string& answer = answers_.emplace(answerKey_, Map(arg)).first->second;
  // A longer list means this answer added a name. It is noted with the length before the addition,
  // so the notes stand in rising order.
  if (ArrayTypeList.size() > listLength) newNames_.emplace_back(listLength, answerKey_);
  return answer;
}

// Takes the list back to an earlier length. With ";arydouble;" (11 characters) followed by
// "ary2double;", a call with 11 drops the second name and its answer. Were the answer kept,
// MapType would return the name without listing it again. References MapType gave for erased
// answers end here.
void TypeMapper::ForgetArrayTypesSince(size_t listLength) {
  if (listLength >= ArrayTypeList.size()) return;
  ArrayTypeList.resize(listLength);
  // The answers that handed those names out first are the last ones noted.
  while (!newNames_.empty() && newNames_.back().first >= listLength) {
    answers_.erase(newNames_.back().second);
    newNames_.pop_back();
  }
}

// "ary", the number of dimensions when more than one, the element type; listed once.
std::string TypeMapper::ArrayTypeName(std::string_view bracket, std::string_view element) {
  const int dimensions = DimensionCount(bracket);
  std::string name = "ary";
  if (dimensions > 1) name += std::to_string(dimensions);
  name += element;
  // The ";" on both sides keeps "arychar" from being found within "arychar8".
  if (ArrayTypeList.find(";" + name + ";") == std::string::npos) ArrayTypeList += name + ";";
  return name;
}

std::string TypeMapper::Map(const Targ& arg) {
  // Here Spec holds the dimensions, so the length comes from elsewhere: two dimensions and a
  // length of "*8" give "ary2char8".
  if (arg.IsCharacterArray) return ArrayTypeName(arg.Spec, "char" + CharLength(ElementLengthText(arg)));

  // A bracket after a name is its dimensions, never a kind: "INTEGER" with "(4)" is an array
  // of integers. Only CHARACTER keeps a length in its Spec.
  const bool dimensioned = !arg.Spec.empty() && arg.Spec[0] == '(';
  if (!dimensioned || arg.FortranType.compare(0, 9, "CHARACTER") == 0) {
    for (size_t row = 0; row < kTypeRows; ++row)
      if (JoinedEquals(arg, FortranTypeNames[row])) return std::string(PascalTypeName(row, target_));
  }

  for (size_t row = 0; row < kTypeRows; ++row) {
    if (!StandsAtStart(arg, FortranTypeNames[row])) continue;
    const std::string_view element = PascalTypeName(row, target_);
    // Tested before the dimensions, since for CHARACTER a Spec of "(8)" is a length: it gives
    // "char8", not an array.
    if (element == "char") return "char" + CharLength(arg.Spec);
    if (dimensioned) return ArrayTypeName(arg.Spec, element);
    return std::string(element) + arg.Spec + "???";
  }
  // No row fits; the unit's check reports an empty type as "sans type".
  return std::string();
}

}  // namespace brimtal
