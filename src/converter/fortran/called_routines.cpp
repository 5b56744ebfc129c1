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
  bool statementStart = !continuation;
  if (statementStart) external_ = afterCall_ = false, quote_ = 0;
  // Words are read only where EXTERNAL, CALL or a called name may stand: at the start of a
  // statement, after the ")" of a logical IF, after CALL, in an EXTERNAL statement. Elsewhere
  // only quotes, brackets, comments and ";" count, and the name before a "(" is looked back at.
  bool wantWord = statementStart || afterCall_;
  size_t calledEnd = std::string_view::npos;  // where the name read as called ends
  for (size_t at = 0; at < content.size();) {
    if (quote_ != 0) {
      const size_t close = content.find(quote_, at);
      if (close == std::string_view::npos) return;
      quote_ = 0;
      at = close + 1;
      continue;
    }
    if (wantWord || external_) {
      while (at < content.size() && (IsWhite(content[at]) || content[at] == '&' ||
                                     (statementStart && content[at] >= '0' && content[at] <= '9')))
        ++at;
      if (at < content.size() && IsNameStart(content[at])) {
        const size_t start = at;
        while (at < content.size() && IsNameChar(content[at])) ++at;
        const std::string_view word = content.substr(start, at - start);
        wantWord = false;
        if (afterCall_ || external_) {
          afterCall_ = false;
          Name(word, false);
          calledEnd = at;
        } else if (SameTextAscii(word, "CALL")) {
          afterCall_ = wantWord = true;
        } else if (statementStart && SameTextAscii(word, "EXTERNAL")) {
          external_ = true;
        }
        statementStart = false;
        continue;
      }
      wantWord = statementStart = false;
      if (at == content.size()) break;
    }
    const char c = content[at++];
    switch (c) {
      case '\'':
      case '"': quote_ = c; break;
      case '!': return;
      case '(':
        if (!external_) BeforeBracket(content.substr(0, at - 1), calledEnd);
        break;
      case ')':
        wantWord = true;  // "IF( ... ) CALL F"
        break;
      case ';':
        if (form == SourceForm::Free) {
          external_ = afterCall_ = false;
          wantWord = statementStart = true;
        }
        break;
      default: break;
    }
  }
}

// The name that ends the text, before a "(": a function's, or an array's; not the name a CALL
// has just named (it ends at calledEnd).
void CallLook::BeforeBracket(std::string_view text, size_t calledEnd) {
  size_t end = text.size();
  while (end > 0 && IsWhite(text[end - 1])) --end;
  if (end == calledEnd) return;
  size_t start = end;
  while (start > 0 && IsNameChar(text[start - 1])) --start;
  if (start < end && IsNameStart(text[start])) Name(text.substr(start, end - start), true);  // "1E5" is no name
}

// Each name once: an array stands before a bracket again and again.
void CallLook::Name(std::string_view name, bool beforeBracket) {
  std::vector<std::string>& names = beforeBracket ? names_.beforeBracket : names_.called;
  for (const std::string& known : names)
    if (SameTextAscii(known, name)) return;
  if (args_.FindArg(name) >= 0) return;
  names.push_back(UpperCase(name));
}

CalledRoutines CallLook::Finish() {
  SortOnce(names_.called);
  SortOnce(names_.beforeBracket);
  return std::move(names_);
}

}  // namespace brimtal
