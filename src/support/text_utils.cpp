#include "support/text_utils.h"

namespace brimtal {

std::string_view TrimLeftView(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && IsWhite(text[start])) ++start;
  return text.substr(start);
}

std::string_view TrimRightView(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && IsWhite(text[end - 1])) --end;
  return text.substr(0, end);
}

std::string_view TrimView(std::string_view text) { return TrimRightView(TrimLeftView(text)); }

std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

std::string TrimLeft(std::string_view text) { return std::string(TrimLeftView(text)); }

void UpperCaseInPlace(std::string& text) {
  for (char& c : text) c = UpperChar(c);
}

std::string UpperCase(std::string_view text) {
  std::string result(text);
  UpperCaseInPlace(result);
  return result;
}

bool SameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperChar(a[i]) != UpperChar(b[i])) return false;
  return true;
}

std::string RemoveSpaces(std::string_view text) {
  std::string result(text.size(), '\0');
  size_t kept = 0;
  for (char c : text) {
    result[kept] = c;
    kept += c != ' ';
  }
  result.resize(kept);
  return result;
}

int CountChar(std::string_view text, char c) {
  int count = 0;
  for (char x : text)
    if (x == c) ++count;
  return count;
}

std::string_view SplitAt(std::string_view& source, std::string_view separator) {
  size_t at = separator.empty() ? std::string_view::npos : source.find(separator);
  if (at == std::string_view::npos) {
    std::string_view piece = source;
    source = std::string_view();
    return piece;
  }
  std::string_view piece = source.substr(0, at);
  source.remove_prefix(at + separator.size());
  return piece;
}

std::string_view SplitLine(std::string_view& source) { return SplitAt(source, "\r\n"); }

std::string SplitAt(std::string& source, std::string_view separator) {
  size_t at = separator.empty() ? std::string::npos : source.find(separator);
  if (at == std::string::npos) {
    std::string piece;
    piece.swap(source);
    return piece;
  }
  std::string piece = source.substr(0, at);
  source.erase(0, at + separator.size());
  return piece;
}

std::string SplitAtChar(std::string& source, char separator) {
  return SplitAt(source, std::string_view(&separator, 1));
}

std::string SplitLine(std::string& source) { return SplitAt(source, "\r\n"); }

std::string NormalizeBlanks(std::string_view text) {
  // Words are cut at a blank; what follows a blank up to the next word (blanks, TABs, other
  // white bytes) goes with it. One TAB stands between two words.
  const std::string_view rest = TrimView(text);
  std::string result(rest.size(), '\0');
  size_t kept = 0;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] != ' ') {
      result[kept++] = rest[i];
      continue;
    }
    // The text was trimmed, so another word follows.
    while (IsWhite(rest[i + 1])) ++i;
    result[kept++] = '\t';
  }
  result.resize(kept);
  return result;
}

void ShortenBy(std::string& text, long long n) {
  if (n > 0 && static_cast<unsigned long long>(n) <= text.size()) text.erase(text.size() - static_cast<size_t>(n));
}

}  // namespace brimtal
