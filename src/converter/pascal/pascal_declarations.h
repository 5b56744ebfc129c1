// The Pascal import declarations of one converted routine.
#pragma once

#include <string>
#include <string_view>

#include "converter/pascal/output_target.h"

namespace brimtal {

class ArgTable;

struct PascalLibrary {
  OutputTarget target = OutputTarget::Default;
  std::string name = "lapacklib.dll";
};

// Every argument as a var parameter, "var NAME:TYPE" joined by ";"; with the lengths, one
// group "l__A,l__B:NativeInt" after them for the CHARACTER arguments.
std::string PascalParamList(const ArgTable& args, bool withLengths);
// The arguments, then "length(NAME)" for each CHARACTER argument, joined by ",".
std::string PascalCallList(const ArgTable& args);

struct PascalDeclarations {
  std::string interfacePart;       // the comment with the statements read, the declaration, an empty line
  std::string implementationPart;  // the external and the wrapper procedure; empty for the plain form
};

// A SUBROUTINE without CHARACTER arguments becomes one external procedure; a FUNCTION or a
// routine with CHARACTER arguments an external "_" + entry name that takes the hidden
// lengths, and a wrapper procedure under the entry name that passes them.
PascalDeclarations BuildPascalDeclarations(std::string_view routineName, bool isFunction, const ArgTable& args,
                                           std::string_view statementEcho, const PascalLibrary& library);

}  // namespace brimtal
