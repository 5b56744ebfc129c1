#include "converter/statement_reader.h"

#include "support/text_utils.h"

namespace brimtal {

namespace {

bool IsCommentStart(char c) { return c == '!' || c == '*' || c == 'C' || c == 'c'; }

}  // namespace

void StripQuoted(char quote, std::string& text) {
  size_t open = text.find(quote);
  if (open == std::string::npos) return;
  // Removing a piece leaves no quote ahead of it, so one walk from left to right gives the
  // same result as searching again from the start after every removal.
  std::string kept;
  kept.reserve(text.size());
  size_t from = 0;
  while (open != std::string::npos) {
    size_t close = text.find(quote, open + 1);
    if (close == std::string::npos) break;
    kept.append(text, from, open - from);
    from = close + 1;
    open = text.find(quote, from);
  }
  kept.append(text, from, std::string::npos);
  text.swap(kept);
}

std::string_view StatementReader::NextLine() {
  pushedBack_ = false;
  lastLineStart_ = pos_;
  size_t end = text_.find('\n', pos_);
  std::string_view line;
  if (end == std::string_view::npos) {
    line = text_.substr(pos_);
    pos_ = text_.size();
  } else {
    line = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
  }
  ReadPos_ += static_cast<int64_t>(line.size()) + 1;
  return line;
}

void StatementReader::NextSourceLine(std::string& line) {
  std::string_view taken;
  while (!AtEnd()) {
    taken = NextLine();
    if (!taken.empty() && !IsCommentStart(taken[0])) break;
  }
  line.assign(taken);
  UpperCaseInPlace(line);
}

std::string StatementReader::NextStatement() {
  std::string statement;
  std::string& line = line_;
  for (;;) {
    SavedReadPos_ = ReadPos_;
    NextSourceLine(line);
    StripQuoted('\'', line);
    StripQuoted('"', line);
    size_t bang = line.find('!');
    if (bang != std::string::npos) line.resize(bang);

    const bool continuation = line.size() >= 6 && line[0] == ' ' && static_cast<unsigned char>(line[5]) > 32;
    if (continuation) {
      line.erase(0, 6);
    } else if (!statement.empty()) {
      // The line starts the next statement: put it back for the next call.
      pos_ = lastLineStart_;
      pushedBack_ = true;
      ReadPos_ = SavedReadPos_;
      return statement;
    } else {
      const std::string_view trimmed = TrimView(line);
      line.assign(trimmed.data(), trimmed.size());
    }

    if (!line.empty()) {
      statement.append(line, line[0] == '&' ? 1 : 0, std::string::npos);
      if (!statement.empty() && statement.back() == '&') statement.pop_back();
    }
    if (AtEnd()) return statement;
  }
}

std::string StatementReader::RemainingText() const {
  if (!pushedBack_) return std::string(text_.substr(pos_));
  size_t end = text_.find('\n', pos_);
  std::string_view line = text_.substr(pos_, end == std::string_view::npos ? std::string_view::npos : end - pos_);
  std::string_view rest = end == std::string_view::npos ? std::string_view() : text_.substr(end + 1);
  std::string remaining = UpperCase(line);
  remaining += '\n';
  remaining.append(rest);
  return remaining;
}

}  // namespace brimtal
