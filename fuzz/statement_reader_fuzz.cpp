// Any text, read as fixed and as free form: the reader ends, hands out non-empty statements
// only, and (in fixed form, which has no ";") never more of them than the text has lines.
// The body scan's quick look and its whole walk find the same names (a few fixed ones and
// the first names of the text itself). The statement walk takes the reader's statements.
#include <cstddef>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "converter/fortran/routine_body_scan.h"
#include "converter/fortran/statement_reader.h"
#include "converter/fortran/statement_walk.h"
#include "support/text_utils.h"

namespace {

void CompareBodyScans(std::string_view text) {
  std::vector<std::string> names = {"F", "N", "X", "A"};
  for (size_t at = 0; at < text.size() && names.size() < 8;) {
    size_t end = at;
    while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) ++end;
    if (end > at && !std::isdigit(static_cast<unsigned char>(text[at]))) names.push_back(brimtal::UpperCase(text.substr(at, end - at)));
    at = end + 1;
  }
  brimtal::RoutineBodyUses quick, walked;
  for (const std::string& name : names) quick.names.push_back(name);
  walked.names = quick.names;
  walked.walkEveryStatement = true;
  brimtal::ScanRoutineBody(text, 0, quick);
  brimtal::ScanRoutineBody(text, 0, walked);
  if (quick.found != walked.found) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  size_t lines = 1;
  for (char c : text) lines += c == '\n';
  brimtal::StatementReader reader(text);
  brimtal::StatementWalk walk(text);
  size_t statements = 0;
  for (;;) {
    const std::string statement = reader.NextStatement();
    if (walk.Next() != statement || walk.UnreadPosition() != reader.UnreadPosition()) __builtin_trap();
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
  CompareBodyScans(text);
  return 0;
}
