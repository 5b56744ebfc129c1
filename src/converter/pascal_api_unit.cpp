/*
 * Writes the text of a second Pascal unit whose routines take arguments the Pascal way and hand
 * them to the raw unit, or straight to the library for a scalar CHARACTER*(*) input. ReadApiFacts
 * has to fill in a routine's intents and summary first, since the intents decide how each
 * parameter is declared. Describe then turns a parameter into pieces of text, BuildRoutine joins
 * them into a declaration and a body, and BuildPascalApiUnit sets these in order. One set of
 * pointer types and one pad-copy flag run through all routines and gather the helpers the finished
 * unit must declare.
 */
#include "converter/pascal_api_unit.h"

#include <set>

#include "converter/arg_table.h"
#include "converter/argument_intents.h"
#include "converter/output_target.h"
#include "converter/routine_documentation.h"
#include "support/text_utils.h"

namespace brimtal {

namespace {

constexpr std::string_view kHeading =
    "{$IFDEF FPC}{$MODE DELPHI}{$ENDIF}\r\n"
    "{$R-}\r\n"
    "\r\n";
// What the unit's routines take, said once for its reader (CP1252, as every text the tool writes).
constexpr std::string_view kConventions =
    "{ Les routines de l'unit\xE9 %s aux conventions de Pascal : une entr\xE9" "e scalaire passe\r\n"
    "  par valeur (const : litt\xE9raux et expressions admis), une sortie en out, le reste en\r\n"
    "  var. Un tableau est un tableau ouvert (array of double), pass\xE9 par son premier\r\n"
    "  \xE9l\xE9ment ; un tableau de rang 2 ou plus se passe \xE0 plat, colonne apr\xE8s colonne,\r\n"
    "  comme Fortran le range : l'\xE9l\xE9ment (i, j) d'un tableau A de LDA lignes est\r\n"
    "  A[(i - 1) + (j - 1) * LDA]. Une entr\xE9" "e CHARACTER se passe en AnsiChar (longueur 1)\r\n"
    "  ou en AnsiString. Une proc\xE9" "dure en argument se passe par son adresse (@MaFonction,\r\n"
    "  convention cdecl, param\xE8tres var). }\r\n"
    "\r\n";
// Blanks go over the whole destination first, then the text over its start: "AB" into 6 bytes
// leaves four blanks, and 8 characters into 6 lose the last two. The test on Size keeps an empty
// string, whose pointer is nil, from being dereferenced.
constexpr std::string_view kPadCopy =
    "{ Fortran's CHARACTER*n takes a text as an assignment would: padded with blanks or cut. }\r\n"
    "procedure __PadCopy(const S: AnsiString; var Dest; Size: NativeInt);\r\n"
    "begin\r\n"
    "  FillChar(Dest, Size, ' ');\r\n"
    "  if Length(S) < Size then Size := Length(S);\r\n"
    "  if Size > 0 then Move(Pointer(S)^, Dest, Size);\r\n"
    "end;\r\n"
    "\r\n";

// How one parameter of an API routine is declared and passed on.
struct ApiParameter {
  std::string declaration;  // "const N: integer", "var A: array of double"
  std::string local;        // "_N: integer", or empty
  std::string copy;         // "_N := N;", or empty
  std::string argument;     // what the call passes: "_N", "__Pary2double(@A)^", "INFO"
  std::string hiddenLength; // for a CHARACTER argument, what a direct call passes as its length
  std::string externalParameter;  // in a direct external declaration: "var N:integer", "NAME:PAnsiChar"
};

// Out, InOut and Unknown all count as not input, so an argument nothing is known about is not
// declared const.
bool IsInput(const UnitRoutine::Parameter& parameter) { return parameter.intent == ArgIntent::In; }

std::string ElementOf(std::string_view element) { return element == "char" ? "AnsiChar" : std::string(element); }

// "ary2double" gives "__Pary2double". The casts in the routine bodies and the unit's type section
// both take the name from here, so they agree.
std::string PointerType(std::string_view arrayType) { return "__P" + std::string(arrayType); }

// The cases are tried in order: procedure, array, CHARACTER, then plain scalar by intent. A
// CHARACTER array is thus handled as an array. pointerTypes and padCopy are only added to, never
// reset, because they belong to the whole unit.
ApiParameter Describe(const UnitRoutine::Parameter& parameter, std::set<std::string>& pointerTypes, bool& padCopy) {
  ApiParameter api;
  const std::string& name = parameter.name;
  const std::string& type = parameter.pascalType;
  const std::string local = "_" + name;
  // By reference under the raw type unless a case below says otherwise; only a procedure and a
  // CHARACTER*(*) input replace it.
  api.externalParameter = "var " + name + ":" + type;
  api.argument = name;
  if (parameter.procedure) {
    api.declaration = name + ": pointer";
    api.externalParameter = name + ":pointer";
    api.hiddenLength = parameter.elementLength.empty() ? "1" : parameter.elementLength;
    return api;
  }
  const ArrayType array = ReadArrayType(type);
  if (array.dimensions > 0) {
    api.declaration = (IsInput(parameter) ? "const " : "var ") + name + ": array of " + ElementOf(array.element);
    // The address of an open array is that of its first element, so the cast passes the caller's
    // own data without a copy, whatever the array's length.
    api.argument = PointerType(type) + "(@" + name + ")^";
    pointerTypes.insert(type);
    // The length of one element, not of the whole array; without a known length it is 1.
    api.hiddenLength = parameter.elementLength.empty() ? "1" : parameter.elementLength;
    return api;
  }
  if (parameter.character) {
    api.hiddenLength = "length(" + name + ")";
    // The routine may write into the text, so the caller's variable is passed itself, under the
    // raw type and with no local copy.
    if (!IsInput(parameter)) {
      api.declaration = "var " + name + ": " + type;
      return api;
    }
    if (parameter.assumedLength) {
      // Passed with its own length: only a direct call to the library can do that.
      api.declaration = "const " + name + ": AnsiString";
      api.local = local + ": AnsiString";
      // SetString gives the local a buffer of its own, so the library does not get the address of
      // the caller's string or of a literal.
      api.copy = "SetString(" + local + ", PAnsiChar(" + name + "), Length(" + name + "));";
      api.argument = "PAnsiChar(" + local + ")";
      api.hiddenLength = "Length(" + local + ")";
      api.externalParameter = name + ":PAnsiChar";
      return api;
    }
    // A single character is simply assigned; a longer fixed text needs padding or cutting to its
    // type's size.
    if (type == "char") {
      api.declaration = "const " + name + ": AnsiChar";
      api.local = local + ": char";
      api.copy = local + " := char(" + name + ");";
    } else {
      api.declaration = "const " + name + ": AnsiString";
      api.local = local + ": " + type;
      api.copy = "__PadCopy(" + name + ", " + local + ", SizeOf(" + local + "));";
      padCopy = true;
    }
    api.argument = local;
    api.hiddenLength = "length(" + local + ")";
    return api;
  }
  // An input is copied into a local, and the call gets the local: "const N: integer" leads to "_N
  // := N;" and the argument "_N". The caller may therefore pass a literal or an expression, and
  // what the routine writes there does not come back.
  switch (parameter.intent) {
    case ArgIntent::In:
      api.declaration = "const " + name + ": " + type;
      api.local = local + ": " + type;
      api.copy = local + " := " + name + ";";
      api.argument = local;
      break;
    case ArgIntent::Out:
      api.declaration = "out " + name + ": " + type;
      break;
    // InOut and Unknown both land here: var keeps the value coming in as well as the one going
    // out, where out would not promise the first.
    default:
      api.declaration = "var " + name + ": " + type;
      break;
  }
  return api;
}

struct RoutineText {
  std::string declaration, implementation;
};

// For a function, entry 0 of routine.parameters is the result. It is left out of the local list,
// so that list runs one index behind the routine's from there on.
RoutineText BuildRoutine(const UnitRoutine& routine, const UnitParts& parts, std::string_view rawUnitName,
                         std::set<std::string>& pointerTypes, bool& padCopy) {
  std::vector<ApiParameter> parameters;
  const UnitRoutine::Parameter* result = nullptr;
  bool direct = false;  // a CHARACTER*(*) input: the library is called without the raw wrapper
  for (size_t i = 0; i < routine.parameters.size(); ++i) {
    const UnitRoutine::Parameter& parameter = routine.parameters[i];
    if (routine.isFunction && i == 0) {
      result = &parameter;
      continue;
    }
    parameters.push_back(Describe(parameter, pointerTypes, padCopy));
    // These conditions repeat the path that leads to the assumedLength case in Describe, and have
    // to change with it: that case yields a PAnsiChar argument meant for the direct declaration.
    // One such parameter makes the whole call direct.
    direct |= parameter.character && parameter.assumedLength && IsInput(parameter) && !parameter.procedure &&
              ReadArrayType(parameter.pascalType).dimensions == 0;
  }

  std::string heading = routine.isFunction ? "function " : "procedure ";
  heading += routine.routineName;
  if (!parameters.empty()) {
    heading += "(";
    for (size_t i = 0; i < parameters.size(); ++i) heading.append(i > 0 ? "; " : "").append(parameters[i].declaration);
    heading += ")";
  }
  if (result) heading.append(": ").append(result->pascalType);
  heading += ";";

  RoutineText text;
  if (!routine.summary.empty()) text.declaration = "/// <summary>" + XmlText(routine.summary) + "</summary>\r\n";
  text.declaration += heading + "\r\n";

  std::string& body = text.implementation;
  std::string callee = std::string(rawUnitName) + "." + routine.entryName;
  if (direct) {
    // The library's entry itself, as the raw unit imports it, taking the text's address.
    callee = "__" + routine.entryName;
    std::string list, lengths;
    // In the direct declaration the result is the first var parameter of a procedure, and its
    // length, if it is CHARACTER, comes first among the lengths.
    if (result) {
      list = "var " + result->name + ":" + result->pascalType;
      if (result->character) lengths = ",l__" + result->name;
    }
    size_t index = 0;
    for (size_t i = result ? 1 : 0; i < routine.parameters.size(); ++i, ++index) {
      if (!list.empty()) list += ";";
      list += parameters[index].externalParameter;
      if (routine.parameters[i].character) lengths += ",l__" + routine.parameters[i].name;
    }
    // The lengths follow all other parameters. Each was added with a comma before it, so copying
    // starts at position 1: ",l__A,l__B" becomes ";l__A,l__B:NativeInt".
    if (!lengths.empty()) list.append(";").append(lengths, 1, std::string::npos).append(":NativeInt");
    body += "procedure " + callee + "(" + list + ");cdecl; external '" + std::string(parts.libraryName) + "' name '" +
            LibrarySymbol(parts.target, routine.entryName) + "';\r\n";
  }
  body += heading + "\r\n";
  bool anyLocal = false;
  for (const ApiParameter& parameter : parameters) {
    if (parameter.local.empty()) continue;
    // Written before the first local only, as Pascal does not accept a var section with nothing in
    // it.
    if (!anyLocal) body += "var\r\n";
    anyLocal = true;
    body += "  " + parameter.local + ";\r\n";
  }
  body += "begin\r\n";
  for (const ApiParameter& parameter : parameters)
    if (!parameter.copy.empty()) body += "  " + parameter.copy + "\r\n";
  std::string call;
  if (result) call = "Result";
  for (const ApiParameter& parameter : parameters) call.append(call.empty() ? "" : ", ").append(parameter.argument);
  // Only the direct call passes lengths by hand. They must come in the order of the l__ parameters
  // declared above: the result first, then each CHARACTER parameter.
  if (direct) {
    if (result && result->character) call += ", length(Result)";
    size_t index = 0;
    for (size_t i = result ? 1 : 0; i < routine.parameters.size(); ++i, ++index)
      if (routine.parameters[i].character) call += ", " + parameters[index].hiddenLength;
  }
  body += "  " + callee + "(" + call + ");\r\nend;\r\n\r\n";
  return text;
}

}  // namespace

// Position i stands for the same argument in args, in the statement intents and in
// routine.parameters, so the parameters must already be there in that order. An intent declared in
// the code wins; the documentation is asked only where none is declared.
void ReadApiFacts(std::string_view text, SourceForm form, const ArgTable& args, UnitRoutine& routine) {
  const StatementIntents statements = ReadStatementIntents(text, form, args);
  const RoutineDocumentation documentation =
      ReadRoutineDocumentation(text.substr(0, statements.routineEnd), form, routine.routineName);
  routine.summary = documentation.summary;
  for (size_t i = 0; i < args.Count() && i < routine.parameters.size(); ++i) {
    UnitRoutine::Parameter& parameter = routine.parameters[i];
    ArgIntent intent = statements.declared[i];
    if (intent == ArgIntent::Unknown) {
      const auto found = documentation.intents.find(args[i].key);
      if (found != documentation.intents.end()) intent = found->second;
      // The documentation is wrong there: the routine writes into the input.
      if (intent == ArgIntent::In && statements.assigned[i]) {
        // As In, the written value would end in the local copy; as InOut the parameter becomes var
        // and the caller sees it. The flag lets BuildPascalApiUnit list the case in
        // assignedInputs.
        intent = ArgIntent::InOut;
        parameter.assignedInput = true;
      }
    }
    parameter.intent = intent;
  }
}

PascalApiUnit BuildPascalApiUnit(const UnitParts& parts, const PascalUnit& rawUnit, std::string_view rawUnitName) {
  PascalApiUnit api;
  // The routines are built before the body is put together, because only then is it known which
  // pointer types and whether __PadCopy are needed, and both must stand ahead of the code that
  // uses them.
  std::string declarations, implementations;
  std::set<std::string> pointerTypes;
  bool padCopy = false;
  if (parts.routines) {
    // Only routines the raw unit declares get a wrapper; the entries are indexes into
    // parts.routines.
    for (size_t index : rawUnit.declaredRoutines) {
      const UnitRoutine& routine = (*parts.routines)[index];
      const RoutineText text = BuildRoutine(routine, parts, rawUnitName, pointerTypes, padCopy);
      declarations += text.declaration;
      declarations += "\r\n";
      implementations += text.implementation;
      for (size_t i = routine.isFunction ? 1 : 0; i < routine.parameters.size(); ++i)
        if (routine.parameters[i].assignedInput)
          api.assignedInputs.push_back({routine.routineName, routine.parameters[i].name, routine.fullPath});
    }
  }

  std::string& body = api.unit.body;
  body.reserve(declarations.size() + implementations.size() + 4096);
  body += kHeading;
  const std::string_view conventions = kConventions;
  // The marker is replaced by hand, not by a format call, so kConventions must keep exactly one
  // "%s"; the 2 below is its length.
  const size_t slot = conventions.find("%s");
  body.append(conventions.substr(0, slot)).append(rawUnitName).append(conventions.substr(slot + 2));
  body += "interface\r\n\r\nuses\r\n  ";
  body += rawUnitName;
  body += ";\r\n\r\n";
  body += declarations;
  body += "implementation\r\n\r\n";
  if (!pointerTypes.empty()) {
    body += "type\r\n";
    for (const std::string& type : pointerTypes) body += "  " + PointerType(type) + " = ^" + type + ";\r\n";
    body += "\r\n";
  }
  if (padCopy) body += kPadCopy;
  body += implementations;
  body += "end.\r\n";
  return api;
}

std::string ApiUnitPathBeside(std::string_view rawUnitPath) {
  const size_t folderEnd = rawUnitPath.find_last_of("/\\");
  const size_t dot = rawUnitPath.rfind('.');
  // A dot in a folder name is no extension: "out/lapack.pas" gives "out/lapack_api.pas", but
  // "out.d/lapack" gives "out.d/lapack_api".
  const bool hasExtension = dot != std::string_view::npos && (folderEnd == std::string_view::npos || dot > folderEnd + 1);
  if (!hasExtension) return std::string(rawUnitPath) + "_api";
  return std::string(rawUnitPath.substr(0, dot)) + "_api" + std::string(rawUnitPath.substr(dot));
}

// UTF-8 sequences become numeric references, so the result fits a CP1252 file whichever of the two
// encodings the text came in. Quotes stay as they are, which is fine between tags but not in an
// attribute.
std::string XmlText(std::string_view text) {
  std::string xml;
  xml.reserve(text.size() + 16);
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '&') {
      xml += "&amp;";
    } else if (c == '<') {
      xml += "&lt;";
    } else if (c == '>') {
      xml += "&gt;";
    } else if (c >= 0xC2 && c <= 0xF4) {
      // A UTF-8 sequence, when it is one; a CP1252 byte otherwise.
      const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      // Keeps the payload bits of the lead byte; each following byte adds six. C3 A9 gives 3, then
      // 3 * 64 + 41 = 233, written as "&#233;".
      unsigned long code = c & (length == 2 ? 0x1Fu : length == 3 ? 0x0Fu : 0x07u);
      size_t k = 1;
      for (; k < length && i + k < text.size(); ++k) {
        const unsigned char next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) break;
        code = (code << 6) | (next & 0x3Fu);
      }
      // k falls short when the text ends or a byte is no continuation byte. The lead byte is then
      // copied alone and the bytes after it are read afresh: E9 before a blank stays E9.
      if (k == length) {
        xml += "&#" + std::to_string(code) + ";";
        i += length - 1;
      } else {
        xml += static_cast<char>(c);
      }
    } else {
      xml += static_cast<char>(c);
    }
  }
  return xml;
}

}  // namespace brimtal
