// A whole Pascal unit made of a run's result: the types its declarations use, then its
// interface and implementation texts, ready for a Pascal compiler as it stands.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "converter/fortran/arg_table.h"
#include "converter/fortran/argument_intents.h"
#include "converter/fortran/array_extents.h"
#include "converter/fortran/called_routines.h"
#include "converter/fortran/run_inputs.h"
#include "converter/pascal/output_target.h"
#include "support/split_text.h"

namespace brimtal {

// What a run recorded of one routine it declared: its parameters and where its Pascal text
// stands in the run's interface and implementation texts.
struct UnitRoutine {
  struct Parameter {
    Parameter() = default;
    Parameter(std::string parameterName, std::string type) : name(std::move(parameterName)), pascalType(std::move(type)) {}

    std::string name, pascalType;
    // What the API unit needs besides (see pascal_api_unit.h).
    bool character = false;       // Fortran passes its length
    bool procedure = false;
    bool assumedLength = false;   // CHARACTER*(*)
    std::string elementLength;    // of a CHARACTER array or procedure, as the raw wrapper passes it: "8"
    ArgIntent intent = ArgIntent::Unknown;  // once every routine of the run is read (SettleApiIntents)
    bool assignedInput = false;   // documented as an input, given a value by the routine
    std::string fortranName;      // as the routine's header writes it
    ArrayLength length;           // of an array argument, when its routine's text gives it
    std::string inputPassedTo;    // documented as an input, handed to this routine of the run, which may change it
  };
  std::string entryName;  // "DSCAL", "FUNC_DNRM2"
  std::string routineName;  // "DSCAL", "DNRM2"
  bool isFunction = false;
  std::string summary;  // the routine's purpose in a sentence, plain text; may be empty
  std::string fullPath;
  std::vector<Parameter> parameters;
  CalledRoutines calls;  // what it may call, for the API unit
  RoutineReading reading;  // what its own text says of its arguments, for the API unit
  size_t interfaceBegin = 0, interfaceEnd = 0;
  size_t implementationBegin = 0, implementationEnd = 0;
};

// A run's texts as the unit takes them (see ConversionRun::UnitParts).
struct UnitParts {
  OutputTarget target = OutputTarget::Default;
  std::string_view arrayTypeList;       // ";arydouble;ary2double;"
  std::string_view interfaceText;       // "interface" CR LF, then the declarations
  std::string_view implementationText;  // "implementation" CR LF, then the wrappers
  const std::vector<UnitRoutine>* routines = nullptr;
  std::string_view libraryName;         // the library the declarations import from
};

struct PascalUnit {
  // Everything after the unit's first line: switches, interface with its type section,
  // implementation, "end.". CR LF line ends, as in the result text.
  std::string body;
  // What follows the body, "end." last, when it is built in pieces: the API unit, whose
  // declarations and wrappers are written routine after routine but read one kind after the
  // other, and are written out as they stand rather than copied together.
  SplitText tail;
  // One line for each routine left out ("DFOO non repris : type xxx pour X (src/dfoo.f)").
  std::vector<std::string> leftOut;
  // The routines it declares, by their place among the run's routines.
  std::vector<size_t> declaredRoutines;

  // The unit's whole text under the name, from "unit NAME;" to "end.".
  std::string Text(std::string_view unitName) const;
  // The same without the first line: the body, then the tail.
  std::string AfterHeading() const { return body + tail.Joined(); }
  std::string Heading(std::string_view unitName) const;
};

// A routine whose declaration would not compile (an argument without a Pascal type, a type
// marked "xxx" or "???", any type the unit cannot declare) is left out with a Pascal comment
// at its place that says why; every other text of the run stays as it is.
// spare: when given, receives the texts the building no longer needs (see TextRooms).
PascalUnit BuildPascalUnit(const UnitParts& parts, TextRooms* spare = nullptr);

// Why a routine whose arguments are these cannot be declared in a unit (an argument without
// a Pascal type, one marked "xxx" or "???"), or empty when it can.
std::string WhyUndeclarable(const ArgTable& args, OutputTarget target);

// N of "charN" (N at least 1), or 0 for any other name.
unsigned long CharTypeLength(std::string_view type);

// An array type's name read back: "ary" [dimensions] element.
struct ArrayType {
  unsigned long dimensions = 0;  // 0: not an array type name
  std::string_view element;
};
ArrayType ReadArrayType(std::string_view name);

// The unit name a file path gives: its base name ("lib/lapack.pas" gives "lapack"), or
// empty when that is no Pascal identifier (letters, digits and "_", not a reserved word).
std::string UnitNameOfPath(std::string_view path);

// Writes the unit safely (a temporary file renamed over the target) under the name its path
// gives. Raises FileError when the file cannot be written or its name is no unit name.
void WritePascalUnit(const PascalUnit& unit, const std::string& path);

}  // namespace brimtal
