#include "converter/pascal/pascal_declarations.h"

#include "converter/fortran/arg_table.h"
#include "converter/pascal/type_mapping.h"

namespace brimtal {

namespace {

// The length the wrapper passes for a CHARACTER argument: that of the Pascal string, or, for
// an array or a dummy procedure, its declared element length as a number.
std::string HiddenLength(const Targ& arg) {
  if (!arg.IsCharacterArray && !arg.IsProcedure) return "length(" + arg.Name + ")";
  const std::string length = CharLength(ElementLengthText(arg));
  return length.empty() ? "1" : length;
}

}  // namespace

std::string PascalParamList(const ArgTable& args, bool withLengths) {
  std::string parameters, lengths;
  for (const auto& entry : args) {
    const Targ& arg = entry.arg;
    if (arg.IsCharacter) lengths.append(",l__").append(arg.Name);
    // A dummy procedure is the routine's address itself, passed by value.
    if (!arg.IsProcedure) parameters.append("var ");
    parameters.append(arg.Name).append(":").append(arg.PascalType).append(";");
  }
  // Compilers pass the hidden lengths as size_t: pointer-sized.
  if (withLengths && !lengths.empty()) parameters.append(lengths, 1, std::string::npos).append(":NativeInt;");
  if (!parameters.empty()) parameters.pop_back();
  return parameters;
}

std::string PascalCallList(const ArgTable& args) {
  std::string call, lengths;
  for (const auto& entry : args) {
    const Targ& arg = entry.arg;
    if (arg.IsCharacter) lengths.append(",").append(HiddenLength(arg));
    call.append(",").append(arg.Name);
  }
  call += lengths;
  if (!call.empty()) call.erase(0, 1);
  return call;
}

PascalDeclarations BuildPascalDeclarations(std::string_view routineName, bool isFunction, const ArgTable& args,
                                           std::string_view statementEcho, const PascalLibrary& library) {
  const std::string name(routineName);
  const std::string entryName = isFunction ? "FUNC_" + name : name;
  const std::string symbol = LibrarySymbol(library.target, entryName);
  const bool namesSymbol = library.target == OutputTarget::Gnu;
  PascalDeclarations result;
  // Built by appending into texts reserved once: a routine's texts are short, and there are
  // thousands of routines.
  const std::string parameters = PascalParamList(args, false);
  std::string declaration;
  declaration.reserve(parameters.size() + entryName.size() + library.name.size() + symbol.size() + 48);
  if (!args.HasCharacterArg() && !isFunction) {
    declaration.append("procedure ").append(name).append("(").append(parameters).append(");cdecl; external '");
    declaration.append(library.name).append("'");
    if (namesSymbol) declaration.append(" name '").append(symbol).append("'");
    declaration += ";";
  } else {
    declaration.append("procedure ").append(entryName).append("(").append(parameters).append(");");
    const std::string withLengths = PascalParamList(args, true), call = PascalCallList(args);
    std::string& impl = result.implementationPart;
    impl.reserve(withLengths.size() + declaration.size() + call.size() + 2 * entryName.size() + library.name.size() +
                 symbol.size() + 80);
    impl.append("\r\nprocedure _").append(entryName).append("(").append(withLengths).append(");cdecl; external '");
    impl.append(library.name).append("' name '").append(symbol).append("';\r\n");
    impl.append(declaration).append("\r\nbegin\r\n");
    impl.append("  _").append(entryName).append("(").append(call).append(");\r\nend;\r\n");
  }

  result.interfacePart.reserve(statementEcho.size() + declaration.size() + 8);
  result.interfacePart += "{";
  result.interfacePart += statementEcho;
  result.interfacePart += "}\r\n";
  result.interfacePart += declaration;
  result.interfacePart += "\r\n\r\n";
  return result;
}

}  // namespace brimtal
