/*
 * Tells whether a Pascal unit can use a Fortran argument's name as it stands. A name goes through
 * a cheap test on length and first letter, and only one that passes is put in upper case and
 * looked up in the sorted word list. The suffix test adds LENGTH to those words.
 */
#include "converter/pascal/pascal_names.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "support/text_utils.h"

namespace brimtal {

namespace {

// Sorted, upper case.
constexpr std::array<std::string_view, 67> kReservedWords = {
    "AND",          "ARRAY",          "AS",             "ASM",       "BEGIN",    "CASE",      "CLASS",
    "CONST",        "CONSTRUCTOR",    "DESTRUCTOR",     "DISPINTERFACE", "DIV",  "DO",        "DOWNTO",
    "ELSE",         "END",            "EXCEPT",         "EXPORTS",   "FILE",     "FINALIZATION", "FINALLY",
    "FOR",          "FUNCTION",       "GOTO",           "IF",        "IMPLEMENTATION", "IN", "INHERITED",
    "INITIALIZATION", "INLINE",       "INTERFACE",      "IS",        "LABEL",    "LIBRARY",   "MOD",
    "NIL",          "NOT",            "OBJECT",         "OF",        "ON",       "OPERATOR",  "OR",
    "OUT",          "PACKED",         "PROCEDURE",      "PROGRAM",   "PROPERTY", "RAISE",     "RECORD",
    "REPEAT",       "RESOURCESTRING", "SET",            "SHL",       "SHR",      "STRING",    "THEN",
    "THREADVAR",    "TO",             "TRY",            "TYPE",      "UNIT",     "UNTIL",     "USES",
    "VAR",          "WHILE",          "WITH",           "XOR",
};

}  // namespace

// For each first letter, the lengths of the reserved words that begin with it: most names
// are ruled out without a search.
constexpr std::array<uint16_t, 26> MakeLengthsByFirstLetter() {
  std::array<uint16_t, 26> lengths{};
  // Bit n stands for a word of n letters: "IF", "IN" and "IS" all set bit 2 of the entry for I.
  // The 16 bits hold lengths up to 15.
  for (std::string_view word : kReservedWords) lengths[static_cast<size_t>(word[0] - 'A')] |= static_cast<uint16_t>(1u << word.size());
  return lengths;
}
constexpr std::array<uint16_t, 26> kLengthsByFirstLetter = MakeLengthsByFirstLetter();

bool IsPascalReservedWord(std::string_view name) {
  constexpr size_t kLongest = 14;  // "INITIALIZATION", "RESOURCESTRING"
  // This also keeps the name within upper[kLongest] and makes name[0] valid.
  if (name.size() < 2 || name.size() > kLongest) return false;
  const char first = UpperChar(name[0]);
  if (first < 'A' || first > 'Z' || !((kLengthsByFirstLetter[static_cast<size_t>(first - 'A')] >> name.size()) & 1)) return false;
  char upper[kLongest];
  for (size_t i = 0; i < name.size(); ++i) upper[i] = UpperChar(name[i]);
  // The search relies on the list's order: a word added out of place may not be found.
  return std::binary_search(kReservedWords.begin(), kReservedWords.end(), std::string_view(upper, name.size()));
}

bool TakesPascalSuffix(std::string_view name) { return SameTextAscii(name, "LENGTH") || IsPascalReservedWord(name); }

}  // namespace brimtal
