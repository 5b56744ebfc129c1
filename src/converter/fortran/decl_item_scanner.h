// Takes one type keyword, or one declared name, with the suffix written right after it
// (a length, a kind or dimensions) off the front of a declaration statement.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace brimtal {

// The type keywords a declaration begins with, in the order they are tried.
extern const std::array<std::string_view, 7> DeclKeywords;

enum class ScanMode { Keyword, Name };

// A character of a Fortran name as the reader yields it (upper case): "A"-"Z", "0"-"9", "_".
inline bool IsNameChar(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '_'; }

// Keyword mode: the first declaration keyword standing at the start of the text (a plain
// prefix test) and its suffix; without one the item is empty, the text only loses its
// leading white space and the suffix keeps its former value.
// Name mode: a run of "A"-"Z", "0"-"9" and "_" and the name's own suffix.
// The suffix leaves blanks out and ends before "!", ",", a capital letter or "_", or after
// the ")" that closes the first "(" (brackets inside it nest); a bracket left open at the end
// of the text is closed.
void ScanDeclItem(std::string_view& text, std::string& item, std::string& suffix, ScanMode mode);

// The number of dimensions a bracket such as "(LDA,*)" declares: one more than the commas
// standing directly inside its outer bracket, so "(MAX(1,N))" declares one.
int DimensionCount(std::string_view bracket);

}  // namespace brimtal
