// What a statement of a routine's body says about its dummy arguments: the names an
// EXTERNAL or DIMENSION statement lists, the routine a CALL names, the names standing
// before a bracket, the END of the routine. Statements come upper case from the reader.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "converter/fortran/decl_item_scanner.h"
#include "support/text_utils.h"

namespace brimtal {

// The pieces of a text between the commas that stand outside brackets.
std::vector<std::string_view> TopLevelPieces(std::string_view text);

// The same pieces handed to the visitor one by one, with their number from 0; it returns false
// to stop.
template <typename Visitor>
void ForEachTopLevelPiece(std::string_view text, Visitor&& visit) {
  int depth = 0;
  size_t start = 0, number = 0;
  // Whether the visitor asked to stop, at a byte that may end a piece.
  const auto stopsAt = [&](size_t i) {
    const char c = text[i];
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
    } else if (c == ',' && depth == 0) {
      if (!visit(text.substr(start, i - start), number++)) return true;
      start = i + 1;
    }
    return false;
  };
  size_t i = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time: only the brackets and commas among them are looked at.
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    unsigned marks = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('(')), _mm_cmpeq_epi8(block, _mm_set1_epi8(')'))),
                     _mm_cmpeq_epi8(block, _mm_set1_epi8(',')))));
    for (; marks != 0; marks &= marks - 1)
      if (stopsAt(i + static_cast<size_t>(__builtin_ctz(marks)))) return;
  }
#endif
  for (; i < text.size(); ++i)
    if (stopsAt(i)) return;
  visit(text.substr(start), number);
}

// The name at the front of the text (it begins with a letter), or empty.
inline std::string_view LeadingName(std::string_view text) {
  if (text.empty() || text[0] < 'A' || text[0] > 'Z') return std::string_view();
  size_t length = 1;
  while (length < text.size() && IsNameChar(text[length])) ++length;
  return text.substr(0, length);
}

// Whether the text begins with the word followed by a blank, a bracket or nothing.
inline bool BeginsWithWord(std::string_view text, std::string_view word) {
  if (!BeginsWith(text, word)) return false;
  return text.size() == word.size() || !IsNameChar(text[word.size()]);
}

// Just past the ")" that closes the "(" at the front of the text, or npos.
size_t PastBracket(std::string_view text);

// The "=" of an assignment standing outside brackets, or npos: none stands there, or the first
// one is part of "==", "/=", "<=", ">=" or "=>".
size_t AssignmentEquals(std::string_view text);

// The name a variable reference stands for: "A", "A(I,J)", "C(1:3)", "A(I)(2:3)", "X%RE";
// empty for anything else ("N + 1", "(N)", "2").
std::string_view ReferencedName(std::string_view reference);

// The statement without a leading label ("10 CALL P" gives "CALL P").
std::string_view WithoutLabel(std::string_view statement);

// The names of "EXTERNAL F, G" or "EXTERNAL :: F".
std::vector<std::string> ExternalNames(std::string_view statement);

// The routine that "CALL P(N)" names, also after a label and as the statement of a logical
// IF ("IF (N .GT. 0) CALL P(N)"); empty for any other statement.
std::string CalledRoutine(std::string_view statement);

// Calls the visitor with each name followed by "(" (blanks between allowed), in order;
// numbers are not names.
template <typename Visitor>
void ForEachNameBeforeBracket(std::string_view statement, Visitor&& visit) {
  // From each "(" back over the blanks and the name before it: most statements hold few
  // brackets, and the names between them need no look.
  for (size_t open = statement.find('('); open != std::string_view::npos; open = statement.find('(', open + 1)) {
    size_t end = open;
    while (end > 0 && statement[end - 1] == ' ') --end;
    size_t start = end;
    while (start > 0 && IsNameChar(statement[start - 1])) --start;
    if (start < end && !(statement[start] >= '0' && statement[start] <= '9')) visit(statement.substr(start, end - start));
  }
}

// "END", "END SUBROUTINE ..." or "END FUNCTION ...", also after a label.
bool IsEndStatement(std::string_view statement);

// A statement that gives a value: an "=" (or "=>") stands outside brackets and quotes, and no
// "::" before it. Blanks do not count in fixed form, so "REALNS = NS" assigns a variable
// REALNS and "REALF(X) = X*2" defines a statement function: neither declares anything.
bool IsAssignmentStatement(std::string_view statement);

// A statement that may still stand among the declarations: a type declaration, or one
// beginning with EXTERNAL, INTRINSIC, PARAMETER, DIMENSION, SAVE, DATA, COMMON,
// EQUIVALENCE, IMPLICIT or INCLUDE, and that is no assignment.
bool MayStandAmongDeclarations(std::string_view statement);

struct DimensionedName {
  std::string name;
  std::string bracket;  // "(N)", "(LDB,*)"; blanks removed
};
// The items of "DIMENSION A(N), B(LDB,*)".
std::vector<DimensionedName> DimensionItems(std::string_view statement);

}  // namespace brimtal
