// Cutting and cleaning of 8-bit texts (CP1252 bytes, never converted).
// Positions are 0-based here; "absent" is std::string::npos.
#pragma once

#include <string>
#include <string_view>

namespace brimtal {

// Every byte of code 0 to 32 counts as white space for trimming; a blank is code 32 only.
inline bool IsWhite(unsigned char c) { return c <= 32; }
inline bool IsWhite(char c) { return IsWhite(static_cast<unsigned char>(c)); }

std::string_view TrimView(std::string_view text);
std::string_view TrimLeftView(std::string_view text);
std::string_view TrimRightView(std::string_view text);
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);

// Upper-cases the letters a to z only; every other byte stays.
std::string UpperCase(std::string_view text);
void UpperCaseInPlace(std::string& text);
// The target becomes the text upper-cased (the text may be the target itself).
void AssignUpperCase(std::string& target, std::string_view text);
inline char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Whether the text begins with the word; the first characters are compared before the rest,
// which rules out most words of a list at once. The word is never empty.
inline bool BeginsWith(std::string_view text, std::string_view word) {
  return text.size() >= word.size() && text[0] == word[0] && text.compare(0, word.size(), word) == 0;
}

// Whether the text begins with the upper-case word, in either case.
inline bool BeginsCaseless(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (UpperChar(text[i]) != word[i]) return false;
  return true;
}

// ASCII letters compared without case, other bytes exactly.
bool SameTextAscii(std::string_view a, std::string_view b);

std::string RemoveSpaces(std::string_view text);
int CountChar(std::string_view text, char c);

// Cuts the piece ahead of the first separator off the front of the source and returns it;
// the source keeps what follows the separator. Without a separator (an empty one is never
// found) the piece is the whole source and the source becomes empty.
std::string SplitAt(std::string& source, std::string_view separator);
std::string SplitAtChar(std::string& source, char separator);
std::string SplitLine(std::string& source);

// The same cuts on a view, which only moves its start: cheap on long texts.
std::string_view SplitAt(std::string_view& source, std::string_view separator);
std::string_view SplitLine(std::string_view& source);

// The words of the text (cut at blanks, the rest trimmed after each cut), joined by single TABs.
std::string NormalizeBlanks(std::string_view text);

// The text loses its last n characters when 0 < n <= its length; otherwise it stays.
void ShortenBy(std::string& text, long long n);

}  // namespace brimtal
