#include "converter/fortran/called_routines.h"

#include <algorithm>

#include "converter/fortran/arg_table.h"
#include "converter/fortran/statement_reader.h"
#include "support/text_utils.h"

namespace brimtal {

namespace {

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '_' || c == '$'; }

void SortOnce(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
}

}  // namespace

void CallLook::StatementLine(std::string_view line, SourceForm form) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::string_view content = line;
  bool continuation = false;
  if (form == SourceForm::Fixed) {
    continuation = line.size() >= 6 && line[0] == ' ' && static_cast<unsigned char>(line[5]) > 32 && line[5] != '0';
    content = line.substr(0, kLastStatementColumn);
    if (continuation) content.remove_prefix(6);
  } else {
    const std::string_view trimmed = TrimView(line);
    if (!trimmed.empty() && trimmed[0] == '#') return;  // the preprocessor's
    continuation = continues_ || (!trimmed.empty() && trimmed[0] == '&');
    content = !trimmed.empty() && trimmed[0] == '&' ? trimmed.substr(1) : trimmed;
    const size_t comment = quote_ == 0 ? content.find('!') : std::string_view::npos;
    const std::string_view code = TrimRightView(content.substr(0, comment));
    continues_ = !code.empty() && code.back() == '&';
  }
  if (!continuation) {
    external_ = afterCall_ = false;
    quote_ = 0;
  }
  bool first = !continuation;
  for (size_t at = 0; at < content.size();) {
    const char c = content[at];
    if (quote_ != 0) {
      if (c == quote_) quote_ = 0;
      ++at;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote_ = c;
      ++at;
      continue;
    }
    if (c == '!') break;
    if (c == '&') {  // free form's continuation marks
      ++at;
      continue;
    }
    if (c == ';' && form == SourceForm::Free) {
      external_ = afterCall_ = false;
      first = true;
      ++at;
      continue;
    }
    if (!IsNameStart(c)) {
      if (!IsWhite(c) && !(c >= '0' && c <= '9')) afterCall_ = false;
      ++at;
      continue;
    }
    const size_t start = at;
    while (at < content.size() && IsNameChar(content[at])) ++at;
    AssignUpperCase(word_, content.substr(start, at - start));
    size_t next = at;
    while (next < content.size() && IsWhite(content[next])) ++next;
    const bool beforeBracket = next < content.size() && content[next] == '(';
    if (first) {
      first = false;
      // "EXTERNAL F, G" and "EXTERNAL :: F"; "CALL F" after a label too.
      if (word_ == "EXTERNAL") {
        external_ = true;
        continue;
      }
    }
    if (word_ == "CALL" && !afterCall_) {
      afterCall_ = true;
      continue;
    }
    const bool called = external_ || afterCall_;
    afterCall_ = false;
    if (called || beforeBracket) Name(word_, !called);
  }
}

void CallLook::Name(std::string_view name, bool beforeBracket) {
  if (args_.FindArg(name) >= 0) return;
  (beforeBracket ? names_.beforeBracket : names_.called).emplace_back(name);
}

CalledRoutines CallLook::Finish() {
  SortOnce(names_.called);
  SortOnce(names_.beforeBracket);
  return std::move(names_);
}

}  // namespace brimtal
