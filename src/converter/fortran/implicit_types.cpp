/*
 * Keeps one type for each of the 26 first letters and looks a name's type up by its first
 * character. The table starts with Fortran's default rule, and each IMPLICIT statement applied
 * overwrites the letters it lists, so statements must be applied in source order and before the
 * lookups that depend on them.
 */
#include "converter/fortran/implicit_types.h"

#include <vector>

#include "converter/fortran/statement_forms.h"
#include "converter/fortran/decl_item_scanner.h"
#include "support/text_utils.h"

namespace brimtal {

namespace {

bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

ImplicitTypes::ImplicitTypes() : real_{"REAL", ""} {
  // The suffixes start empty: only the keywords are set (once for every file converted).
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    byLetter_[static_cast<size_t>(letter - 'A')].keyword = (letter >= 'I' && letter <= 'N') ? "INTEGER" : real_.keyword;
}

void ImplicitTypes::Apply(std::string_view statement) {
  statement = TrimView(statement);
  if (statement.substr(0, 8) != "IMPLICIT") return;
  const std::string_view rest = statement.substr(8);
  if (RemoveSpaces(rest) == "NONE") {
    for (ImplicitType& type : byLetter_) type = ImplicitType{};
    return;
  }
  for (std::string_view piece : TopLevelPieces(rest)) {
    piece = TrimLeftView(piece);
    std::string_view keyword;
    for (std::string_view candidate : DeclKeywords)
      if (piece.substr(0, candidate.size()) == candidate) {
        // The view comes from the keyword table, not from the statement, so the stored type does
        // not depend on the statement's text staying alive.
        keyword = candidate;
        break;
      }
    if (keyword.empty()) continue;
    // The letters are the last bracket; what stands between the keyword and it is the suffix.
    const std::string compact = RemoveSpaces(piece.substr(keyword.size()));
    if (compact.empty() || compact.back() != ')') continue;
    int depth = 0;
    size_t open = compact.size();
    // Searches backwards for the "(" that matches the final ")": in "*(8)(C)" it stops at index 4,
    // which gives the suffix "*(8)" and the letters "C".
    while (open-- > 0) {
      if (compact[open] == ')') ++depth;
      if (compact[open] == '(' && --depth == 0) break;
    }
    // Without a match the loop's last decrement wraps open round to the largest size_t, which this
    // test catches.
    if (open >= compact.size()) continue;
    const ImplicitType type{keyword, compact.substr(0, open)};
    std::string_view letters = std::string_view(compact).substr(open + 1, compact.size() - open - 2);
    while (!letters.empty()) {
      const std::string_view range = SplitAt(letters, ",");
      if (range.size() == 1 && IsLetter(range[0])) {
        byLetter_[static_cast<size_t>(range[0] - 'A')] = type;
      } else if (range.size() == 3 && IsLetter(range[0]) && range[1] == '-' && IsLetter(range[2])) {
        for (char letter = range[0]; letter <= range[2]; ++letter) byLetter_[static_cast<size_t>(letter - 'A')] = type;
      }
    }
  }
}

const ImplicitType& ImplicitTypes::For(std::string_view name) const {
  // This answer stays REAL even after IMPLICIT NONE, which clears only the table of letters.
  if (name.empty() || !IsLetter(name[0])) return real_;
  return byLetter_[static_cast<size_t>(name[0] - 'A')];
}

}  // namespace brimtal
