/*
 * Takes a declaration statement apart from the front: the text view passed in is moved past
 * whatever was read, so the next call goes on from there. The mode only decides how the item
 * itself is found, by the keyword table or by name characters; both modes then share the same
 * reading of the suffix.
 */
#include "converter/fortran/decl_item_scanner.h"

#include "support/text_utils.h"

namespace brimtal {

const std::array<std::string_view, 7> DeclKeywords = {
    "INTEGER", "REAL", "DOUBLE PRECISION", "COMPLEX", "DOUBLE COMPLEX", "LOGICAL", "CHARACTER",
};

namespace {

bool EndsSuffix(char c) { return c == '!' || c == ',' || (c >= 'A' && c <= 'Z') || c == '_'; }

}  // namespace

void ScanDeclItem(std::string_view& text, std::string& item, std::string& suffix, ScanMode mode) {
  text = TrimLeftView(text);
  item.clear();
  if (mode == ScanMode::Keyword) {
    for (std::string_view keyword : DeclKeywords) {
      if (BeginsWith(text, keyword)) {
        item = keyword;
        text.remove_prefix(keyword.size());
        break;
      }
    }
    if (item.empty()) return;
  } else {
    size_t length = 0;
    while (length < text.size() && IsNameChar(text[length])) ++length;
    item = text.substr(0, length);
    text.remove_prefix(length);
  }

  suffix.clear();
  text = TrimLeftView(text);
  for (;;) {
    if (text.empty() || EndsSuffix(text[0])) return;
    char c = text[0];
    text.remove_prefix(1);
    if (c != ' ') suffix += c;
    if (c == '(') break;
  }
  // Bracket part: up to the ")" that closes the first "(".
  int depth = 1;
  for (;;) {
    if (text.empty()) {
      // Each bracket still open gets its ")": "(MAX(1,N" ends at depth 2 and becomes "(MAX(1,N))".
      suffix.append(static_cast<size_t>(depth), ')');
      return;
    }
    char c = text[0];
    text.remove_prefix(1);
    if (c == '(') ++depth;
    // An inner ")" only lowers the depth and is then kept below like other characters.
    if (c == ')' && --depth == 0) {
      suffix += ')';
      return;
    }
    if (c != ' ') suffix += c;
  }
}

int DimensionCount(std::string_view bracket) {
  int depth = 0, commas = 0;
  for (char c : bracket) {
    if (c == '(') ++depth;
    else if (c == ')') --depth;
    else if (c == ',' && depth == 1) ++commas;
  }
  return commas + 1;
}

}  // namespace brimtal
