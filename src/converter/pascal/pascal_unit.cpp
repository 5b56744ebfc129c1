/*
 * Assembles a compilable Pascal unit from the interface and implementation texts of a run. The
 * type section is first filled from the run's array type names. Each routine's parameters are then
 * checked against it, and a routine with a type it cannot declare is cut from both texts. Only
 * after that is the type section written out, because the routines kept add character lengths to
 * it. The type name readers here undo the naming done by TypeMapper, so the two must change
 * together.
 */
#include "converter/pascal/pascal_unit.h"

#include <set>
#include <utility>
#include <unordered_set>

#include "converter/pascal/pascal_names.h"
#include "converter/pascal/type_mapping.h"
#include "support/file_error.h"
#include "support/file_part.h"
#include "support/file_text.h"

namespace brimtal {

namespace {

constexpr std::string_view kInterfaceLine = "interface\r\n";
constexpr std::string_view kImplementationLine = "implementation\r\n";
constexpr std::string_view kRecordTypes =
    "  TComplex = record re, im: single; end;\r\n"
    "  TDoubleComplex = record re, im: double; end;\r\n";

// Empty text is refused, so that "char" alone is not taken for a charN.
bool IsDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Knows which type names the unit can declare and writes their declarations. It keeps views of the
// array type names, so the list given to the constructor must outlive it.
class TypeSection {
 public:
  TypeSection(OutputTarget target, std::string_view arrayTypeList) {
    for (size_t row = 0; row < kTypeRows; ++row) {
      const std::string_view name = PascalTypeName(row, target);
      // "xxx" marks a Fortran type without a Pascal counterpart. Keeping it out of the set is what
      // makes routines that use it fail the check.
      if (name != "xxx") plainTypes_.insert(name);
    }
    plainTypes_.insert("pointer");  // a dummy procedure, passed by value
    while (!arrayTypeList.empty()) {
      const size_t end = arrayTypeList.find(';');
      const std::string_view name = arrayTypeList.substr(0, end);
      arrayTypeList.remove_prefix(end == std::string_view::npos ? arrayTypeList.size() : end + 1);
      const ArrayType array = ReadArrayType(name);
      // The list starts with ";", so its first name is empty and is dropped here, as is an array
      // of "xxx".
      if (array.dimensions == 0 || !IsElementType(array.element)) continue;
      if (!arrays_.insert(name).second) continue;
      arrayOrder_.push_back({name, array});
      // An array of char8 needs char8 declared too, even when no parameter has that type by
      // itself.
      if (const unsigned long length = CharTypeLength(array.element)) charLengths_.insert(length);
    }
  }

  // The type is a plain one, a charN or an array type this section declares.
  bool Declares(std::string_view type) const { return IsElementType(type) || arrays_.count(type) > 0; }
  // The same for any array type whose element it can declare.
  bool CanDeclare(std::string_view type) const {
    if (IsElementType(type)) return true;
    const ArrayType array = ReadArrayType(type);
    return array.dimensions > 0 && IsElementType(array.element);
  }

  // Must be called before Text for each charN parameter, as these types appear in no list.
  void NoteUse(std::string_view type) {
    if (const unsigned long length = CharTypeLength(type)) charLengths_.insert(length);
  }

  std::string Text() const {
    std::string text = "type\r\n";
    text += kRecordTypes;
    // The charN types come before the arrays because an array's element may be one of them.
    for (unsigned long length : charLengths_) {
      const std::string n = std::to_string(length);
      // Fortran's CHARACTER is one byte: AnsiChar, not the two-byte char of Delphi 2009.
      text += "  char" + n + " = array[1.." + n + "] of AnsiChar;\r\n";
    }
    for (const auto& [name, array] : arrayOrder_) {
      text += "  ";
      text += name;
      text += " = array[0..0";
      // One "0..0" is already written, so the loop starts at 1: "ary2double" becomes "array[0..0,
      // 0..0] of double".
      for (unsigned long i = 1; i < array.dimensions; ++i) text += ", 0..0";
      text += "] of ";
      text += array.element == "char" ? std::string_view("AnsiChar") : array.element;
      text += ";\r\n";
    }
    return text;
  }

 private:
  bool IsElementType(std::string_view type) const { return plainTypes_.count(type) > 0 || CharTypeLength(type) > 0; }

  std::unordered_set<std::string_view> plainTypes_;
  std::unordered_set<std::string_view> arrays_;
  std::vector<std::pair<std::string_view, ArrayType>> arrayOrder_;
  std::set<unsigned long> charLengths_;
};

// Why the routine's declaration would not compile, or empty.
std::string WhyLeftOut(const UnitRoutine& routine, const TypeSection& types) {
  // Stops at the first parameter that fails, so the reason names that one alone.
  for (const UnitRoutine::Parameter& parameter : routine.parameters) {
    if (parameter.pascalType.empty()) return "sans type pour " + parameter.name;
    if (!types.Declares(parameter.pascalType)) return "type " + parameter.pascalType + " pour " + parameter.name;
  }
  return std::string();
}

}  // namespace

// Judges a routine from its arguments alone, without a run's array type list. The static sections
// get an empty list and CanDeclare reads the array names instead, so "ary2double" passes although
// no section lists it.
std::string WhyUndeclarable(const ArgTable& args, OutputTarget target) {
  // The plain types of each target, made once.
  static const TypeSection defaultTypes(OutputTarget::Default, ";"), gnuTypes(OutputTarget::Gnu, ";");
  const TypeSection& types = target == OutputTarget::Gnu ? gnuTypes : defaultTypes;
  for (const ArgTable::Entry& entry : args) {
    const Targ& arg = entry.arg;
    if (arg.PascalType.empty()) return "sans type pour " + arg.Name;
    if (!types.CanDeclare(arg.PascalType)) return "type " + arg.PascalType + " pour " + arg.Name;
  }
  return std::string();
}

namespace {

// Text that does not begin with the line is returned whole.
std::string_view After(std::string_view text, std::string_view firstLine) {
  if (text.substr(0, firstLine.size()) == firstLine) text.remove_prefix(firstLine.size());
  return text;
}

}  // namespace

unsigned long CharTypeLength(std::string_view type) {
  // At most 12 characters leaves 8 digits, which std::stoul can hold. "char0" also ends as 0, the
  // answer for a name that is no charN.
  if (type.substr(0, 4) != "char" || !IsDigits(type.substr(4)) || type.size() > 12) return 0;
  return std::stoul(std::string(type.substr(4)));
}

ArrayType ReadArrayType(std::string_view name) {
  if (name.substr(0, 3) != "ary") return {};
  size_t digits = 3;
  while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') ++digits;
  // One or two digits, read in place; none for one dimension.
  if (digits - 3 > 2) return {};
  // Without digits the array has one dimension; otherwise the count is built up from 0.
  // "arydouble" gives 1 and "double", "ary2char8" gives 2 and "char8".
  unsigned long dimensions = digits == 3 ? 1ul : 0ul;
  for (size_t i = 3; i < digits; ++i) dimensions = dimensions * 10 + static_cast<unsigned long>(name[i] - '0');
  ArrayType array{dimensions, name.substr(digits)};
  // "ary0double" and a bare "ary" are refused. The element returned is a view into name and lives
  // no longer than it.
  if (array.dimensions == 0 || array.element.empty()) return {};
  return array;
}

std::string PascalUnit::Heading(std::string_view unitName) const {
  std::string heading = "unit ";
  heading += unitName;
  heading += ";\r\n";
  return heading;
}

std::string PascalUnit::Text(std::string_view unitName) const { return Heading(unitName) + AfterHeading(); }

// The routines must stand in the order of their texts, without overlap: each cut starts from the
// end of the previous one, and a smaller begin would make the unsigned length wrap.
PascalUnit BuildPascalUnit(const UnitParts& parts, TextRooms* spare) {
  static const std::vector<UnitRoutine> kNone;
  const std::vector<UnitRoutine>& routines = parts.routines ? *parts.routines : kNone;
  TypeSection types(parts.target, parts.arrayTypeList);
  PascalUnit unit;

  // The interface text with each routine left out replaced by its comment; the parts of
  // those routines cut from the implementation text.
  std::string interface, implementation;
  interface.reserve(parts.interfaceText.size());
  implementation.reserve(parts.implementationText.size());
  size_t interfaceCopied = 0, implementationCopied = 0;
  for (size_t index = 0; index < routines.size(); ++index) {
    const UnitRoutine& routine = routines[index];
    const std::string reason = WhyLeftOut(routine, types);
    if (reason.empty()) {
      // Only routines that are kept note their types, so a charN used by none but omitted routines
      // gets no declaration from them.
      for (const UnitRoutine::Parameter& parameter : routine.parameters) types.NoteUse(parameter.pascalType);
      unit.declaredRoutines.push_back(index);
      continue;
    }
    // With 0 copied so far and a routine at 200 to 260, this takes characters 0 to 199, the
    // comment follows, and copying resumes at 260.
    interface.append(parts.interfaceText.substr(interfaceCopied, routine.interfaceBegin - interfaceCopied));
    interface += "{" + routine.entryName + " non repris : " + reason + "}\r\n\r\n";
    interfaceCopied = routine.interfaceEnd;
    implementation.append(
        parts.implementationText.substr(implementationCopied, routine.implementationBegin - implementationCopied));
    implementationCopied = routine.implementationEnd;
    unit.leftOut.push_back(routine.entryName + " non repris : " + reason + " (" + routine.fullPath + ")");
  }
  // Copies what follows the last cut, or the whole text when nothing was left out.
  interface.append(parts.interfaceText.substr(interfaceCopied));
  implementation.append(parts.implementationText.substr(implementationCopied));

  // Delphi's syntax throughout; Free Pascal is put in its Delphi mode. The array types are
  // declared with one element and indexed past it, so range checks stay off.
  std::string& body = unit.body;
  body.reserve(interface.size() + implementation.size() + 4096);
  body += "{$IFDEF FPC}{$MODE DELPHI}{$ENDIF}\r\n{$R-}\r\n\r\n";
  body += kInterfaceLine;
  body += "\r\n";
  body += types.Text();
  // The type section has to stand between "interface" and the declarations, so the run's own first
  // line is dropped and written above instead.
  body += After(interface, kInterfaceLine);
  body += "\r\n";
  body += kImplementationLine;
  body += After(implementation, kImplementationLine);
  body += "\r\nend.\r\n";
  // Both texts are already copied into the body, so their memory can be handed on.
  if (spare != nullptr) {
    spare->push_back(std::move(interface));
    spare->push_back(std::move(implementation));
  }
  return unit;
}

std::string UnitNameOfPath(std::string_view path) {
  const std::string name = FilePart(path, kPartBareName);
  // The test for an empty name comes first because name[0] is read next. "3d.pas" and "begin.pas"
  // both give an empty result.
  if (name.empty() || (name[0] >= '0' && name[0] <= '9') || IsPascalReservedWord(name)) return std::string();
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return std::string();
  return name;
}

void WritePascalUnit(const PascalUnit& unit, const std::string& path) {
  const std::string name = UnitNameOfPath(path);
  // Checked before any writing, so an unusable name leaves an existing file as it was.
  if (name.empty()) throw FileError(path, "the file's base name is no Pascal unit name");
  const std::string heading = unit.Heading(name);
  TextPieces pieces{heading, unit.body};
  // The tail follows the body, the same order as in Text.
  for (std::string_view piece : unit.tail.Views()) pieces.push_back(piece);
  WriteFileText(pieces, path);
}

}  // namespace brimtal
