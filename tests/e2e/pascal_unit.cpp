/*
 * Builds a compilable unit by scanning the result text for the types it needs, declaring them,
 * then copying in its interface and implementation bodies. The second line of the text lists the
 * array types; charN lengths are gathered from the whole text.
 */
#include "e2e/pascal_unit.h"

#include <set>
#include <stdexcept>

namespace brimtal::testing {

namespace {

// The digits after the prefix give the number of dimensions, one if absent, and the rest is the
// element type: ary2double becomes array[0..0, 0..0] of double.
std::string ArrayDeclaration(const std::string& name) {
  size_t at = 3;  // after "ary"
  size_t digits = at;
  while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') ++digits;
  const int dimensions = digits > at ? std::stoi(name.substr(at, digits - at)) : 1;
  std::string bounds;
  for (int i = 0; i < dimensions; ++i) bounds += i ? ", 0..0" : "0..0";
  return "  " + name + " = array[" + bounds + "] of " + name.substr(digits) + ";\n";
}

// The set keeps a repeated length from being declared twice; a plain ":char" without digits adds
// nothing.
std::set<int> CharLengths(const std::string& text) {
  std::set<int> lengths;
  for (size_t at = text.find(":char"); at != std::string::npos; at = text.find(":char", at + 1)) {
    size_t end = at + 5;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    if (end > at + 5) lengths.insert(std::stoi(text.substr(at + 5, end - at - 5)));
  }
  return lengths;
}

}  // namespace

std::string MakePascalUnit(const std::string& resultText, const std::string& unitName) {
  const size_t listStart = resultText.find("\r\n") + 2;
  const std::string list = resultText.substr(listStart, resultText.find("\r\n", listStart) - listStart);
  const size_t interfaceAt = resultText.find("\r\ninterface\r\n");
  const size_t implementationAt = resultText.find("\r\nimplementation\r\n");
  if (interfaceAt == std::string::npos || implementationAt == std::string::npos)
    throw std::runtime_error("not a result text");

  // {$R-} lets code index past the 0..0 bounds of the array types.
  std::string unit = "unit " + unitName + ";\n{$mode delphi}{$H-}{$R-}\ninterface\ntype\n";
  unit += "  TComplex = record re, im: single; end;\n";
  unit += "  TDoubleComplex = record re, im: double; end;\n";
  for (int length : CharLengths(resultText))
    unit += "  char" + std::to_string(length) + " = array[1.." + std::to_string(length) + "] of char;\n";
  // Skips the first character of the list; each name must end in a semicolon to be declared.
  size_t from = 1;
  for (size_t end = list.find(';', from); end != std::string::npos; end = list.find(';', from)) {
    unit += ArrayDeclaration(list.substr(from, end - from));
    from = end + 1;
  }
  // 13 and 18 are the lengths of the two markers, line ends included.
  unit += resultText.substr(interfaceAt + 13, implementationAt - interfaceAt - 13);
  unit += "\nimplementation\n";
  unit += resultText.substr(implementationAt + 18);
  unit += "\nend.\n";
  return unit;
}

}  // namespace brimtal::testing
