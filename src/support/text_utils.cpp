/*
 * Trims, upper-cases, splits and compacts byte strings. The functions that return a string_view
 * cut the caller's text without copying, so that text must outlive the result. The upper-casing
 * functions all end in AssignUpperCase, and the line and character splits in the matching SplitAt,
 * so a change there reaches all of them.
 */
#include "support/text_utils.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brimtal {

std::string_view TrimLeftView(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && IsWhite(text[start])) ++start;
  return text.substr(start);
}

std::string_view TrimRightView(std::string_view text) {
  // A text of white bytes alone brings end down to 0 and gives an empty view.
  size_t end = text.size();
  while (end > 0 && IsWhite(text[end - 1])) --end;
  return text.substr(0, end);
}

std::string_view TrimView(std::string_view text) { return TrimRightView(TrimLeftView(text)); }

std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

std::string TrimLeft(std::string_view text) { return std::string(TrimLeftView(text)); }

void UpperCaseInPlace(std::string& text) { AssignUpperCase(text, text); }

void AssignUpperCase(std::string& target, std::string_view text) {
  const size_t size = text.size();
  // A text that starts where target does is converted in place at the size it has. Otherwise the
  // resize must come before the data pointer is taken below, as it may move the buffer.
  if (target.data() != text.data()) target.resize(size);
  const char* from = text.data();
  char* to = target.data();
  size_t at = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time: the bytes of a to z (signed compares leave bytes of 128 and up
  // alone) lose 32.
  const __m128i beforeA = _mm_set1_epi8('a' - 1), afterZ = _mm_set1_epi8('z' + 1), caseBit = _mm_set1_epi8(32);
  const auto upper16 = [&](size_t offset) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + offset));
    const __m128i lower = _mm_and_si128(_mm_cmpgt_epi8(block, beforeA), _mm_cmplt_epi8(block, afterZ));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + offset), _mm_sub_epi8(block, _mm_and_si128(lower, caseBit)));
  };
  // With 20 bytes the loop converts bytes 0 to 15 and the last call bytes 4 to 19. Below 16 bytes
  // there is no full block to step back into, so the plain loop at the end does the work.
  if (size >= 16) {
    for (; at + 16 <= size; at += 16) upper16(at);
    // The last sixteen bytes, some of them again (upper-casing twice changes nothing).
    if (at < size) upper16(size - 16);
    return;
  }
#endif
  for (; at < size; ++at) to[at] = UpperChar(from[at]);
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
    // Each byte is written, but the place advances only past one that is not a space, so the next
    // byte overwrites a space: "a b" becomes "ab". TABs and other white bytes stay.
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
  // An empty separator counts as not found; find would match it at 0, and a caller looping until
  // source is empty would never get further.
  size_t at = separator.empty() ? std::string_view::npos : source.find(separator);
  if (at == std::string_view::npos) {
    std::string_view piece = source;
    // The source also ends up empty when the separator stood at its very end, so "a," and "a"
    // split at a comma look the same to the caller.
    source = std::string_view();
    return piece;
  }
  std::string_view piece = source.substr(0, at);
  source.remove_prefix(at + separator.size());
  return piece;
}

// Only the pair CR LF ends a line; a lone LF stays inside the piece.
std::string_view SplitLine(std::string_view& source) { return SplitAt(source, "\r\n"); }

std::string SplitAt(std::string& source, std::string_view separator) {
  size_t at = separator.empty() ? std::string::npos : source.find(separator);
  if (at == std::string::npos) {
    std::string piece;
    // Swapping hands over the whole text without a copy and leaves source empty.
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
    // Only a blank starts a cut, so "a", two blanks, "b" become "a", TAB, "b", while a TAB met
    // before any blank is copied like a letter.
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

// An n of zero, below zero or above the length changes nothing: "abc" shortened by 3 is empty, but
// by 4 it stays "abc". Testing the sign first keeps a negative n from turning into a huge unsigned
// number.
void ShortenBy(std::string& text, long long n) {
  if (n > 0 && static_cast<unsigned long long>(n) <= text.size()) text.erase(text.size() - static_cast<size_t>(n));
}

}  // namespace brimtal
