/*
 * Cuts source text into cleaned upper-case statements. In fixed form a statement is known to be
 * over only when the line after it has been read; that line stays in line_, already cleaned, with
 * pushedBack_ set, and the next call begins with it. In free form a missing trailing "&" ends the
 * statement, and the further pieces of a line split at ";" wait in pending_. Both ways take their
 * lines through NextLine, which moves pos_ and counts ReadPos_.
 */
#include "converter/statement_reader.h"

#include "support/text_utils.h"

namespace brimtal {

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
  // The tail goes in whole, with an unpaired quote if there is one: "A'B'C'D" becomes "AC'D".
  kept.append(text, from, std::string::npos);
  text.swap(kept);
}

// The quoted pieces must go before the search for "!", or a "!" inside a literal would cut the
// line: "PRINT '!', X" keeps its ", X".
void RemoveQuotesAndComment(std::string& line) {
  StripQuoted('\'', line);
  StripQuoted('"', line);
  const size_t bang = line.find('!');
  if (bang != std::string::npos) line.resize(bang);
}

std::string_view StatementReader::NextLine() {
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
  lastLineLength_ = line.size();
  ReadPos_ += static_cast<int64_t>(line.size()) + 1;
  return line;
}

void StatementReader::NextSourceLine(std::string& line) {
  std::string_view taken;
  while (pos_ < text_.size()) {
    taken = NextLine();
    if (!taken.empty() && !IsCommentStart(taken[0])) break;
  }
  // Columns 73 and beyond held card sequence numbers: compilers ignore them.
  const size_t content = taken.size() - (!taken.empty() && taken.back() == '\r' ? 1 : 0);
  if (content > kLastStatementColumn) taken = taken.substr(0, kLastStatementColumn);
  line.assign(taken);
  UpperCaseInPlace(line);
}

std::string StatementReader::NextStatement() {
  std::string statement;
  NextStatement(statement);
  return statement;
}

void StatementReader::NextFreeFormStatement(std::string& statement) {
  statement.clear();
  // Pieces still waiting are handed out before another line is taken, which keeps the statements
  // in text order.
  if (pendingAt_ < pending_.size()) {
    statement.swap(pending_[pendingAt_++]);
    return;
  }
  pending_.clear();
  pendingAt_ = 0;
  std::string logical;
  std::string& line = line_;
  while (pos_ < text_.size()) {
    bool continuing = false;
    while (pos_ < text_.size()) {
      line.assign(NextLine());
      UpperCaseInPlace(line);
      RemoveQuotesAndComment(line);
      std::string_view text = TrimView(line);
      // continuing keeps its value here, so a comment or blank line between two continued lines
      // does not end the statement.
      if (text.empty() || text[0] == '#') continue;  // comment, blank or preprocessor line
      if (continuing && text[0] == '&') text.remove_prefix(1);
      continuing = !text.empty() && text.back() == '&';
      if (continuing) text.remove_suffix(1);
      // Blanks beside the "&" signs are kept and none are added, so a token may run across lines:
      // "X = 1&" and "&2" join to "X = 12".
      logical.append(text);
      if (!continuing) break;
    }
    // ";" separates statements on a line.
    std::string_view rest = logical;
    while (!rest.empty()) {
      const std::string_view piece = TrimView(SplitAt(rest, ";"));
      if (piece.empty()) continue;
      if (statement.empty())
        statement.assign(piece);
      else
        pending_.emplace_back(piece);
    }
    // A line of nothing but ";" yields no statement, so the next one is tried; an empty result
    // then means the end of the text.
    if (!statement.empty()) return;
    logical.clear();
  }
}

void StatementReader::NextStatement(std::string& statement) {
  if (form_ == SourceForm::Free) {
    NextFreeFormStatement(statement);
    return;
  }
  statement.clear();
  std::string& line = line_;
  for (;;) {
    SavedReadPos_ = ReadPos_;
    if (pushedBack_) {
      // Taken again: it counts once more, and it is already cleaned.
      pushedBack_ = false;
      ReadPos_ += static_cast<int64_t>(lastLineLength_) + 1;
    } else {
      NextSourceLine(line);
      RemoveQuotesAndComment(line);
    }

    // A mark in column 6 continues the statement when column 1 is blank. Blanks and control
    // characters are no mark; the cast keeps bytes above 127 from comparing as negative.
    const bool continuation = line.size() >= 6 && line[0] == ' ' && static_cast<unsigned char>(line[5]) > 32;
    if (continuation) {
      line.erase(0, 6);
    } else if (!statement.empty()) {
      // The line starts the next statement: put it back for the next call.
      pushedBack_ = true;
      ReadPos_ = SavedReadPos_;
      return;
    } else {
      const std::string_view trimmed = TrimView(line);
      if (trimmed.size() != line.size()) line.assign(trimmed.data(), trimmed.size());
    }

    if (!line.empty()) {
      statement.append(line, line[0] == '&' ? 1 : 0, std::string::npos);
      if (!statement.empty() && statement.back() == '&') statement.pop_back();
    }
    // A last line that was put back has been taken again by now, so stopping here loses nothing.
    if (AtEnd()) return;
  }
}

std::string StatementReader::RemainingText() const {
  if (!pushedBack_) return std::string(text_.substr(pos_));
  // Taken from text_ and not from line_, which has already lost its quoted text and comment.
  std::string remaining = UpperCase(text_.substr(lastLineStart_, lastLineLength_));
  remaining += '\n';
  remaining.append(text_.substr(pos_));
  return remaining;
}

}  // namespace brimtal
