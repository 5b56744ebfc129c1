// Any text, read as fixed and as free form: the reader ends, hands out non-empty statements
// only, and (in fixed form, which has no ";") never more of them than the text has lines.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "converter/statement_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  size_t lines = 1;
  for (char c : text) lines += c == '\n';
  brimtal::StatementReader reader(text);
  size_t statements = 0;
  for (;;) {
    const std::string statement = reader.NextStatement();
    if (statement.empty()) break;
    if (++statements > lines) __builtin_trap();
    if (statements == 1 && reader.RemainingText().size() > text.size() + 1) __builtin_trap();
  }
  if (!reader.AtEnd()) __builtin_trap();

  brimtal::StatementReader freeForm(text, brimtal::SourceForm::Free);
  size_t bytes = 0;
  for (;;) {
    const std::string statement = freeForm.NextStatement();
    if (statement.empty()) break;
    bytes += statement.size();
    if (bytes > text.size()) __builtin_trap();  // a statement only ever loses characters
  }
  if (!freeForm.AtEnd()) __builtin_trap();
  return 0;
}
