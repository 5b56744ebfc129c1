// Any declaration text: the keyword scan and the item loop always make progress and end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "converter/fortran/decl_item_scanner.h"

// Scans the input once in keyword mode, then item by item in name mode, and traps when the
// remaining text grows or a parenthesised suffix lacks its closing parenthesis.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string item, suffix;
  brimtal::ScanDeclItem(text, item, suffix, brimtal::ScanMode::Keyword);
  if (text.size() > size) __builtin_trap();
  while (!text.empty()) {
    const size_t before = text.size();
    brimtal::ScanDeclItem(text, item, suffix, brimtal::ScanMode::Name);
    // Steps over the character the item stopped at, so even an empty item shortens the text.
    if (!text.empty()) text.remove_prefix(1);
    if (text.size() >= before) __builtin_trap();
    if (!suffix.empty() && suffix.find('(') != std::string::npos && suffix.back() != ')') __builtin_trap();
  }
  return 0;
}
