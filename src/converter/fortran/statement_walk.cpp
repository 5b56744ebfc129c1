#include "converter/fortran/statement_walk.h"

#include <algorithm>
#include <cstring>

#include "converter/fortran/statement_reader.h"
#include "support/text_utils.h"

namespace brimtal {

namespace {

// Appends the text upper-cased.
void AppendUpper(std::string& out, std::string_view text) {
  const size_t at = out.size();
  out.resize(at + text.size());
  char* target = out.data() + at;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    target[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  }
}

// The text less the bytes up to code 32 at both ends; statements are indented, so the
// leading blanks are passed eight at a time first.
std::string_view Trimmed(std::string_view text) {
  size_t first = 0, last = text.size();
  while (first + 8 <= last && std::memcmp(text.data() + first, "        ", 8) == 0) first += 8;
  while (first < last && IsWhite(text[first])) ++first;
  while (last > first && IsWhite(text[last - 1])) --last;
  return text.substr(first, last - first);
}

}  // namespace

std::string_view StatementWalk::TakeLine() {
  size_t start = FirstReadLine(text_, pos_);
  if (start == std::string_view::npos) {
    // Nothing but comments is left: the reader takes the last line, whatever it holds.
    if (pos_ >= text_.size()) return std::string_view();
    start = pos_;
    for (size_t next = start; next < text_.size();) {
      start = next;
      next = next + LineLength(text_.data() + next, text_.size() - next) + 1;
    }
  }
  const size_t length = LineLength(text_.data() + start, text_.size() - start);
  lastLineStart_ = start;
  pos_ = std::min(start + length + 1, text_.size());
  std::string_view line = text_.substr(start, length);
  const size_t content = line.size() - (!line.empty() && line.back() == '\r' ? 1 : 0);
  if (content > kLastStatementColumn) line = line.substr(0, kLastStatementColumn);
  return line;
}

std::string_view StatementWalk::Next() {
  statement_.clear();
  for (;;) {
    std::string_view line;
    bool cleaned = false;
    if (pending_) {
      pending_ = false;
      line = pendingLine_;
      cleaned = pendingCleaned_;
    } else {
      line = TakeLine();
      if (HoldsQuoteOrBang(line)) {
        AssignUpperCase(cleaned_, line);
        RemoveQuotesAndComment(cleaned_);
        line = cleaned_;
        cleaned = true;
      }
    }
    const bool continuation = line.size() >= 6 && line[0] == ' ' && static_cast<unsigned char>(line[5]) > 32;
    if (continuation) {
      line.remove_prefix(6);
    } else if (!statement_.empty()) {
      pending_ = true;
      pendingLine_ = line;
      pendingCleaned_ = cleaned;
      pendingStart_ = lastLineStart_;
      return statement_;
    } else {
      line = Trimmed(line);
    }
    if (!line.empty()) {
      if (line[0] == '&') line.remove_prefix(1);
      if (cleaned)
        statement_.append(line);
      else
        AppendUpper(statement_, line);
      if (!statement_.empty() && statement_.back() == '&') statement_.pop_back();
    }
    if (pos_ >= text_.size()) return statement_;
  }
}

}  // namespace brimtal
