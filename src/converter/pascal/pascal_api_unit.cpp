#include "converter/pascal/pascal_api_unit.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_set>

#include "converter/fortran/arg_table.h"
#include "converter/fortran/argument_intents.h"
#include "converter/fortran/argument_uses.h"
#include "converter/fortran/called_routines.h"
#include "converter/pascal/api_call_safety.h"
#include "converter/pascal/output_target.h"
#include "converter/fortran/routine_documentation.h"
#include "support/text_utils.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// "%s" stands before each System routine it calls (see SystemQualifier).
constexpr std::string_view kPadCopy =
    "{ Fortran's CHARACTER*n takes a text as an assignment would: padded with blanks or cut. }\r\n"
    "procedure __PadCopy(const S: AnsiString; var Dest; Size: NativeInt);\r\n"
    "begin\r\n"
    "  %sFillChar(Dest, Size, ' ');\r\n"
    "  if %sLength(S) < Size then Size := %sLength(S);\r\n"
    "  if Size > 0 then %sMove(Pointer(S)^, Dest, Size);\r\n"
    "end;\r\n"
    "\r\n";

// The text with the value in place of each "%s".
void AppendFilled(std::string& out, std::string_view text, std::string_view value) {
  size_t from = 0;
  for (size_t mark = text.find("%s"); mark != std::string_view::npos; mark = text.find("%s", from)) {
    out.append(text.substr(from, mark - from)).append(value);
    from = mark + 2;
  }
  out.append(text.substr(from));
}

// The System routines the unit's code calls, named with their unit only where a routine of
// the library bears one of their names (an INTEGER FUNCTION LENGTH, a SUBROUTINE MOVE) and
// would hide them: "System." then, else nothing.
std::string_view SystemQualifier(const UnitParts& parts, const PascalUnit& rawUnit) {
  if (!parts.routines) return {};
  for (size_t index : rawUnit.declaredRoutines) {
    const UnitRoutine& routine = (*parts.routines)[index];
    for (std::string_view name : {"LENGTH", "SETSTRING", "SIZEOF", "MOVE", "FILLCHAR", "STR", "ORD"})
      if (SameTextAscii(routine.routineName, name) || SameTextAscii(routine.entryName, name)) return "System.";
  }
  return {};
}

// How a parameter of an API routine is declared and handed to the raw routine.
enum class Passing {
  Procedure,        // "F: pointer", an address as it stands
  OpenArray,        // "const A: array of double", passed as its first element
  ValueCopy,        // "const N: integer", copied into a local
  CharCopy,         // "const TRANS: AnsiChar", copied into a char
  PaddedCopy,       // "const NAME: AnsiString", copied into its charN, padded or cut
  TextWithLength,   // "const NAME: AnsiString", a CHARACTER*(*): its own text and length
  Out,              // "out INFO: integer"
  Var,              // "var X: double"
};

struct ApiParameter {
  const UnitRoutine::Parameter* raw = nullptr;
  std::string name;  // the raw name, or more "_" after it where it would hide a name the routine uses
  Passing passing = Passing::Var;
  std::string_view element;  // of an open array
};

bool IsInput(const UnitRoutine::Parameter& parameter) { return parameter.intent == ArgIntent::In; }

// How the parameter is passed, into api, whose name NameParameters gives.
void Describe(const UnitRoutine::Parameter& parameter, ApiParameter& api) {
  api.raw = &parameter;
  api.element = {};
  if (parameter.procedure) {
    api.passing = Passing::Procedure;
    return;
  }
  const ArrayType array = ReadArrayType(parameter.pascalType);
  if (array.dimensions > 0) {
    api.passing = Passing::OpenArray;
    api.element = array.element == "char" ? std::string_view("AnsiChar") : array.element;
    return;
  }
  if (!IsInput(parameter)) {
    // A CHARACTER output keeps its raw type as var: out would not pass its text in.
    api.passing = parameter.intent == ArgIntent::Out && !parameter.character ? Passing::Out : Passing::Var;
    return;
  }
  if (!parameter.character)
    api.passing = Passing::ValueCopy;
  else if (parameter.assumedLength)
    api.passing = Passing::TextWithLength;
  else if (parameter.pascalType == "char")
    api.passing = Passing::CharCopy;
  else
    api.passing = Passing::PaddedCopy;
}

bool HasLocal(Passing passing) {
  return passing == Passing::ValueCopy || passing == Passing::CharCopy || passing == Passing::PaddedCopy ||
         passing == Passing::TextWithLength;
}

void AppendPointerType(std::string& out, std::string_view arrayType) { out.append("__P").append(arrayType); }

void AppendDeclaration(std::string& out, const ApiParameter& api) {
  const std::string& name = api.name;
  const std::string& type = api.raw->pascalType;
  switch (api.passing) {
    case Passing::Procedure:
      out.append(name).append(": pointer");
      return;
    case Passing::OpenArray:
      out.append(IsInput(*api.raw) ? std::string_view("const ") : std::string_view("var "))
          .append(name)
          .append(": array of ")
          .append(api.element);
      return;
    case Passing::ValueCopy:
      out.append("const ").append(name).append(": ").append(type);
      return;
    case Passing::CharCopy:
      out.append("const ").append(name).append(": AnsiChar");
      return;
    case Passing::PaddedCopy:
    case Passing::TextWithLength:
      out.append("const ").append(name).append(": AnsiString");
      return;
    case Passing::Out:
      out.append("out ").append(name).append(": ").append(type);
      return;
    case Passing::Var:
      out.append("var ").append(name).append(": ").append(type);
      return;
  }
}

void AppendLocal(std::string& out, const ApiParameter& api) {
  out.append("  _").append(api.name).append(": ");
  if (api.passing == Passing::CharCopy)
    out.append("char");
  else if (api.passing == Passing::TextWithLength)
    out.append("AnsiString");
  else
    out.append(api.raw->pascalType);
  out.append(";\r\n");
}

void AppendCopy(std::string& out, const ApiParameter& api, std::string_view system) {
  const std::string& name = api.name;
  switch (api.passing) {
    case Passing::ValueCopy:
      out.append("  _").append(name).append(" := ").append(name).append(";\r\n");
      return;
    case Passing::CharCopy:
      out.append("  _").append(name).append(" := char(").append(name).append(");\r\n");
      return;
    case Passing::PaddedCopy:
      out.append("  __PadCopy(").append(name).append(", _").append(name).append(", ").append(system).append("SizeOf(_").append(name).append("));\r\n");
      return;
    case Passing::TextWithLength:
      // A copy of its own, so that the routine never writes into the caller's text.
      out.append("  ").append(system).append("SetString(_").append(name).append(", PAnsiChar(").append(name);
      out.append("), ").append(system).append("Length(").append(name);
      out.append("));\r\n");
      return;
    default:
      return;
  }
}

void AppendArgument(std::string& out, const ApiParameter& api, std::string_view system) {
  const std::string& name = api.name;
  switch (api.passing) {
    case Passing::OpenArray:
      // An empty array as no address at all, whatever the compiler makes of "[]" or a Slice.
      AppendPointerType(out, api.raw->pascalType);
      out.append("(__Elements(@").append(name).append(", ").append(system).append("Length(").append(name).append(")))^");
      return;
    case Passing::ValueCopy:
    case Passing::CharCopy:
    case Passing::PaddedCopy:
      out.append("_").append(name);
      return;
    case Passing::TextWithLength:
      out.append("PAnsiChar(_").append(name).append(")");
      return;
    default:
      out.append(name);
      return;
  }
}

// What a direct call to the library passes as a CHARACTER argument's hidden length: what the
// raw wrapper passes, but the text's own length for a CHARACTER*(*) input.
void AppendHiddenLength(std::string& out, const ApiParameter& api, std::string_view system) {
  const UnitRoutine::Parameter& raw = *api.raw;
  if (api.passing == Passing::Procedure || api.passing == Passing::OpenArray) {
    out.append(raw.elementLength.empty() ? std::string_view("1") : std::string_view(raw.elementLength));
  } else if (api.passing == Passing::TextWithLength) {
    out.append(system).append("Length(_").append(api.name).append(")");
  } else {
    out.append(system).append("length(");
    AppendArgument(out, api, system);
    out.append(")");
  }
}

// The parameter as the direct external declaration takes it.
void AppendExternalParameter(std::string& out, const ApiParameter& api) {
  const UnitRoutine::Parameter& raw = *api.raw;
  if (api.passing == Passing::Procedure)
    out.append(api.name).append(":pointer");
  else if (api.passing == Passing::TextWithLength)
    out.append(api.name).append(":PAnsiChar");
  else
    out.append("var ").append(api.name).append(":").append(raw.pascalType);
}

// A parameter must not hide a name that its routine's own text uses: Result, the routines
// and types its copies and calls name, the raw unit. Such a one gets "_" after its name, as a
// reserved word does, as many as make it unlike every other name there.
// Up to this many parameters, a name is compared with the others in turn.
constexpr size_t kParametersComparedInTurn = 64;

void NameParameters(std::vector<ApiParameter>& parameters, const UnitRoutine& routine, std::string_view rawUnitName,
                    std::string_view system, std::vector<std::string_view>& used) {
  used.assign({"LENGTH", "SETSTRING", "PANSICHAR", "SIZEOF", "CHAR", "ANSICHAR", "ANSISTRING", "NATIVEINT", "POINTER",
               rawUnitName});
  if (!system.empty()) used.push_back("SYSTEM");
  if (routine.isFunction) {
    used.push_back("RESULT");
    used.push_back("RESULT_");  // the result's own parameter where the library is called directly
  }
  for (const UnitRoutine::Parameter& parameter : routine.parameters) used.push_back(parameter.pascalType);
  // The open arrays' elements; the empty one of the other parameters once.
  bool noElement = false;
  for (const ApiParameter& api : parameters) {
    if (api.element.empty())
      noElement = true;
    else
      used.push_back(api.element);
  }
  if (noElement) used.emplace_back();
  // Many parameters (generated code): each is looked up in the set of the names it is compared
  // with, upper-cased (letter case does not count in Pascal): the words above, the names given
  // to the parameters before it, the raw names of the ones after it, not its own.
  if (parameters.size() > kParametersComparedInTurn) {
    std::unordered_multiset<std::string> taken;
    taken.reserve(used.size() + parameters.size());
    for (std::string_view word : used) taken.insert(UpperCase(word));
    for (const ApiParameter& parameter : parameters) taken.insert(UpperCase(parameter.raw->name));
    for (ApiParameter& parameter : parameters) {
      std::string name = parameter.raw->name;
      std::string key = UpperCase(name);
      taken.erase(taken.find(key));
      // Unlike its raw name too, whose parameter it stands for.
      while (taken.count(key) != 0) {
        name += '_';
        key += '_';
      }
      taken.insert(std::move(key));
      parameter.name = std::move(name);
    }
    return;
  }
  // Otherwise most names differ in length from every other: the lengths are compared first.
  const auto same = [](std::string_view a, std::string_view b) { return a.size() == b.size() && SameTextAscii(a, b); };
  // And most share none of their length, first letter and last letter with any name they are
  // compared with: those are counted by a mark made of the three (a letter's low five bits,
  // which its case leaves alone), and only a mark met is worth the comparisons. The counts
  // stay below 256: at most 64 parameters, their types and elements, and the words above.
  std::array<uint8_t, 256> met{};
  const auto mark = [](std::string_view name) -> size_t {
    if (name.empty()) return 0;
    return (name.size() * 61 + static_cast<size_t>(name.front() & 31) * 7 + static_cast<size_t>(name.back() & 31)) & 255;
  };
  for (std::string_view word : used) ++met[mark(word)];
  for (const ApiParameter& parameter : parameters) ++met[mark(parameter.raw->name)];
  const auto hides = [&](std::string_view name, size_t self) {
    if (met[mark(name)] == 0) return false;
    for (std::string_view word : used)
      if (same(name, word)) return true;
    for (size_t i = 0; i < parameters.size(); ++i)
      if (i != self && same(name, i < self ? parameters[i].name : parameters[i].raw->name)) return true;
    return false;
  };
  for (size_t i = 0; i < parameters.size(); ++i) {
    // Compared with the names given before it and the raw names after it, not its own.
    std::string& name = parameters[i].name;
    name = parameters[i].raw->name;
    size_t own = mark(name);
    --met[own];
    if (hides(name, i)) {
      // Unlike its raw name too, whose parameter it stands for.
      do name += '_';
      while (hides(name, i));
      own = mark(name);
    }
    ++met[own];
  }
}

// The unit's text is written routine after routine, but read as its declarations (which end
// its interface), the type section (known once every routine is built), then the
// implementations.
enum TextStream : size_t { kDeclarations, kImplementations };

struct BuildState {
  explicit BuildState(SplitText& unitText) : text(unitText) {}
  SplitText& text;
  std::unordered_set<std::string_view> arrayTypes;  // sorted once every routine is built
  std::string_view lastArrayType;
  bool padCopy = false;
  std::string_view system;  // SystemQualifier
  // Room that one routine after another uses: its parameters, their names by entry (for the
  // length checks), the names they are compared with.
  std::vector<ApiParameter> parameters;
  std::vector<std::string_view> names;
  std::vector<std::string_view> used;
};

// checkXerbla: the routine may end in XERBLA, whose record is looked at after the call.
void BuildRoutine(const UnitRoutine& routine, const UnitParts& parts, std::string_view rawUnitName, bool checkXerbla,
                  BuildState& state) {
  const UnitRoutine::Parameter* result = routine.isFunction && !routine.parameters.empty() ? &routine.parameters[0] : nullptr;
  // The room of the routine before, its parameters' names too, taken over.
  std::vector<ApiParameter>& parameters = state.parameters;
  parameters.resize(routine.parameters.size() - (result ? 1 : 0));
  bool direct = false;  // a CHARACTER*(*) input: the library is called without the raw wrapper
  for (size_t i = 0; i < parameters.size(); ++i) {
    ApiParameter& api = parameters[i];
    Describe(routine.parameters[i + (result ? 1 : 0)], api);
    direct |= api.passing == Passing::TextWithLength;
    state.padCopy |= api.passing == Passing::PaddedCopy;
    // Arrays of one type often follow one another: the set is asked once for them.
    if (api.passing == Passing::OpenArray && api.raw->pascalType != state.lastArrayType) {
      state.lastArrayType = api.raw->pascalType;
      state.arrayTypes.insert(state.lastArrayType);
    }
  }

  NameParameters(parameters, routine, rawUnitName, state.system, state.used);

  // Room for most routines' texts: one never spans two of the text's pieces.
  constexpr size_t kRoutineRoom = 16384;
  std::string& declarations = state.text.To(kDeclarations, kRoutineRoom);
  if (!routine.summary.empty()) {
    declarations.append("/// <summary>");
    AppendXmlText(declarations, routine.summary);
    declarations.append("</summary>\r\n");
  }
  const size_t headingStart = declarations.size();
  declarations.append(result ? std::string_view("function ") : std::string_view("procedure ")).append(routine.routineName);
  for (size_t i = 0; i < parameters.size(); ++i) {
    declarations.append(i == 0 ? std::string_view("(") : std::string_view("; "));
    AppendDeclaration(declarations, parameters[i]);
  }
  if (!parameters.empty()) declarations += ')';
  if (result) declarations.append(": ").append(result->pascalType);
  declarations += ';';
  // Kept apart: the implementation may be written into the same piece.
  const std::string heading = declarations.substr(headingStart);
  declarations.append("\r\n\r\n");

  std::string& body = state.text.To(kImplementations, kRoutineRoom);
  if (direct) {
    const std::string symbol = LibrarySymbol(parts.target, routine.entryName);
    // The library's entry itself, as the raw unit imports it, taking the text's address.
    body.append("procedure __").append(routine.entryName).append("(");
    std::string lengths;
    if (result) {
      body.append("var ").append(result->name).append(":").append(result->pascalType);
      if (result->character) lengths.append(",l__").append(result->name);
    }
    for (size_t i = 0; i < parameters.size(); ++i) {
      if (result || i > 0) body += ';';
      AppendExternalParameter(body, parameters[i]);
      if (parameters[i].raw->character) lengths.append(",l__").append(parameters[i].name);
    }
    if (!lengths.empty()) body.append(";").append(lengths, 1, std::string::npos).append(":NativeInt");
    body.append(");cdecl; external '").append(parts.libraryName).append("' name '").append(symbol).append("';\r\n");
  }
  body.append(heading).append("\r\n");
  body.append("var\r\n");
  for (const ApiParameter& api : parameters)
    if (HasLocal(api.passing)) AppendLocal(body, api);
  body.append(kFloatingPointLocal);
  body.append("begin\r\n");
  std::vector<std::string_view>& names = state.names;
  names.resize(routine.parameters.size());
  if (result) names[0] = {};
  for (size_t i = 0; i < parameters.size(); ++i) names[i + (result ? 1 : 0)] = parameters[i].name;
  AppendLengthChecks(body, routine, names, state.system);
  for (const ApiParameter& api : parameters) AppendCopy(body, api, state.system);
  body.append(kBeforeCall).append("  ");
  if (direct)
    body.append("__").append(routine.entryName);
  else
    body.append(rawUnitName).append(".").append(routine.entryName);
  body += '(';
  bool first = true;
  if (result) {
    body.append("Result");
    first = false;
  }
  for (const ApiParameter& api : parameters) {
    if (!first) body.append(", ");
    first = false;
    AppendArgument(body, api, state.system);
  }
  if (direct) {
    if (result && result->character) body.append(", ").append(state.system).append("length(Result)");
    for (const ApiParameter& api : parameters) {
      if (!api.raw->character) continue;
      body.append(", ");
      AppendHiddenLength(body, api, state.system);
    }
  }
  body.append(");\r\n").append(kAfterCall);
  if (checkXerbla) AppendXerblaCheck(body, routine);
  body.append("end;\r\n\r\n");
}

}  // namespace

void ReadApiFacts(std::string_view text, SourceForm form, const ArgTable& args, UnitRoutine& routine,
                  bool readEveryStatement, bool readCalls) {
  // The documentation stands before the executable statements: past the first of them, the
  // lines are walked on only for the routines the statements may call.
  DocumentationReader reader(routine.routineName);
  // What the unit takes from the documentation: each argument's intent, the dimension of each
  // array it sizes.
  thread_local std::vector<std::string_view> intents, dimensions;
  intents.clear();
  dimensions.clear();
  for (size_t i = 0; i < args.Count(); ++i) {
    if (args[i].key == kResultKey || args[i].key.empty()) continue;
    intents.push_back(args[i].key);
    if (i < routine.parameters.size() && SizedByDocumentation(args[i], routine.parameters[i]))
      dimensions.push_back(args[i].key);
  }
  if (!readEveryStatement) reader.AskFor(intents, dimensions);
  DeclarationPartLook look;
  CallLook calls(args);
  size_t header = std::string_view::npos;  // where the first statement's line begins
  for (size_t position = 0; position < text.size();) {
    // Before the executable statements, the comment lines up to the next statement are read.
    const bool documentation = !look.PastDeclarations();
    if (documentation) {
      position = reader.CommentLines(text, position, form);
      if (position == text.size()) break;
    }
    const size_t length = LineLength(text.data() + position, text.size() - position);
    const std::string_view line = text.substr(position, length);
    const size_t start = position;
    position += length + 1;
    // CommentLines stops at a statement's line; past the declarations, the others are passed over.
    std::string_view body;
    bool doxygen = false;
    if (!documentation && KindOfLine(line, form, body, doxygen) != LineKind::Statement) continue;
    if (readCalls) calls.StatementLine(line, form);
    if (!documentation) continue;
    if (header == std::string_view::npos) header = start;
    // The lines left can tell the documentation nothing it is asked for.
    if (reader.Complete() && !readCalls) break;
    reader.StatementLine();
    look.StatementLine(line, form);
    if (look.PastDeclarations() && !readCalls) break;
  }
  RoutineDocumentation documentation = reader.Finish();
  routine.summary = std::move(documentation.summary);

  std::vector<ArgIntent> documented(args.Count(), ArgIntent::Unknown);
  for (size_t i = 0; i < args.Count(); ++i) {
    const ArgIntent* found = documentation.intents.Find(args[i].key);
    if (found != nullptr && args[i].key != kResultKey) documented[i] = *found;
  }
  // The statements from the header on: the comment lines before it are read already.
  const ArgumentUses& uses = ReadArgumentUses(header == std::string_view::npos ? text : text.substr(header), form, args,
                                              documented, readEveryStatement);
  RoutineReading& reading = routine.reading;
  size_t namesSize = 0;
  for (size_t i = 0; i < args.Count(); ++i) namesSize += args[i].key.size();
  for (const ArgumentPassing& passing : uses.passings) namesSize += passing.procedure.size() + passing.keyword.size();
  reading.names.reserve(namesSize);
  reading.arguments.assign(args.Count(), ArgumentReading());
  for (size_t i = 0; i < args.Count(); ++i) {
    ArgumentReading& argument = reading.arguments[i];
    argument.name = reading.Keep(args[i].key);
    argument.procedure = args[i].arg.IsProcedure;
    argument.declared = uses.declared[i];
    argument.documented = documented[i];
    argument.assigned = uses.assigned[i];
    argument.toDummyProcedure = uses.toDummyProcedure[i];
    // What the routine's own text says, until the run settles it.
    if (i < routine.parameters.size())
      routine.parameters[i].intent = argument.declared != ArgIntent::Unknown ? argument.declared : argument.documented;
  }
  reading.passings.reserve(uses.passings.size());
  for (const ArgumentPassing& passing : uses.passings)
    reading.passings.push_back({static_cast<uint32_t>(passing.argument), static_cast<uint32_t>(passing.position),
                                reading.Keep(passing.procedure), reading.Keep(passing.keyword)});
  NoteCallSafetyFacts(args, documentation, calls.Finish(), routine);
}

void SettleApiIntents(std::vector<UnitRoutine>& routines) {
  std::vector<RunRoutine> run;
  run.reserve(routines.size());
  for (const UnitRoutine& routine : routines) run.push_back({routine.routineName, routine.isFunction, &routine.reading});
  const SettledRun settled = SettleInputs(run);
  for (size_t r = 0; r < routines.size(); ++r) {
    std::vector<UnitRoutine::Parameter>& parameters = routines[r].parameters;
    for (size_t i = 0; i < parameters.size() && i < settled.Count(r); ++i) {
      const SettledArgument& argument = settled.At(r, i);
      parameters[i].intent = argument.intent;
      parameters[i].assignedInput = argument.assignedInput;
      // Most are none: the empty text is left as it is.
      if (parameters[i].inputPassedTo != argument.passedTo) parameters[i].inputPassedTo = argument.passedTo;
    }
  }
}

PascalApiUnit BuildPascalApiUnit(const UnitParts& parts, const PascalUnit& rawUnit, std::string_view rawUnitName,
                                 bool returningXerbla, TextRooms rooms) {
  PascalApiUnit api;
  // About what a routine takes, and the rest: the new pieces are sized on it (what is reserved
  // and never written costs no memory, while a text that grows is copied whole each time).
  constexpr size_t kRoutineBytes = 2048 + 4096, kFixedBytes = 65536;
  const size_t count = rawUnit.declaredRoutines.size();
  SplitText& text = api.unit.tail;
  text = SplitText(std::move(rooms), count * kRoutineBytes + kFixedBytes);
  BuildState state(text);
  std::vector<bool> reachesXerbla;
  if (returningXerbla && parts.routines) reachesXerbla = RoutinesReachingXerbla(*parts.routines);
  state.system = SystemQualifier(parts, rawUnit);
  const SafetyTexts safety{returningXerbla, parts.target, parts.libraryName, state.system};
  std::string* body = &text.To(kDeclarations, kFixedBytes);
  *body += kHeading;
  AppendFilled(*body, kConventions, rawUnitName);
  AppendSafetyComment(*body, safety);
  body->append("interface\r\n\r\nuses\r\n  SysUtils, ").append(rawUnitName).append(";\r\n\r\n");
  AppendSafetyInterface(*body);
  if (parts.routines) {
    for (size_t index : rawUnit.declaredRoutines) {
      const UnitRoutine& routine = (*parts.routines)[index];
      BuildRoutine(routine, parts, rawUnitName, returningXerbla && reachesXerbla[index], state);
      for (size_t i = routine.isFunction ? 1 : 0; i < routine.parameters.size(); ++i)
        if (routine.parameters[i].assignedInput || !routine.parameters[i].inputPassedTo.empty())
          api.assignedInputs.push_back({routine.routineName, routine.parameters[i].name, routine.fullPath,
                                        routine.parameters[i].inputPassedTo});
    }
  }
  body = &text.To(kDeclarations, kFixedBytes);
  *body += "implementation\r\n\r\n";
  AppendSafetyImplementation(*body, safety);
  if (!state.arrayTypes.empty()) {
    *body += "type\r\n";
    std::vector<std::string_view> arrayTypes(state.arrayTypes.begin(), state.arrayTypes.end());
    std::sort(arrayTypes.begin(), arrayTypes.end());
    for (std::string_view type : arrayTypes) {
      *body += "  ";
      AppendPointerType(*body, type);
      body->append(" = ^").append(type).append(";\r\n");
    }
    *body += "\r\n";
  }
  if (state.padCopy) AppendFilled(*body, kPadCopy, state.system);
  text.To(kImplementations) += "end.\r\n";
  return api;
}

std::string ApiUnitPathBeside(std::string_view rawUnitPath) {
  const size_t folderEnd = rawUnitPath.find_last_of("/\\");
  const size_t dot = rawUnitPath.rfind('.');
  const bool hasExtension = dot != std::string_view::npos && (folderEnd == std::string_view::npos || dot > folderEnd + 1);
  if (!hasExtension) return std::string(rawUnitPath) + "_api";
  return std::string(rawUnitPath.substr(0, dot)) + "_api" + std::string(rawUnitPath.substr(dot));
}

namespace {

// Where the first byte that XmlText changes stands (the size when none does): "&", "<", ">"
// or one from 0xC2 on. Sixteen bytes are looked at a time where the processor allows it.
size_t PlainLength(std::string_view text, size_t from) {
  size_t at = from;
#if defined(__SSE2__)
  // A byte is below 0xC2 unsigned when it is below 0x42 signed after flipping the top bit.
  const __m128i amp = _mm_set1_epi8('&'), less = _mm_set1_epi8('<'), greater = _mm_set1_epi8('>'),
                flip = _mm_set1_epi8(static_cast<char>(0x80)), below = _mm_set1_epi8(static_cast<char>(0xC2 ^ 0x80));
  for (; at + 16 <= text.size(); at += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    const __m128i marks = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, amp), _mm_cmpeq_epi8(block, less)),
                                       _mm_cmpeq_epi8(block, greater));
    const __m128i plain = _mm_andnot_si128(marks, _mm_cmplt_epi8(_mm_xor_si128(block, flip), below));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(plain));
    if (mask != 0xFFFF) return at + static_cast<size_t>(__builtin_ctz(~mask));
  }
#endif
  while (at < text.size() && text[at] != '&' && text[at] != '<' && text[at] != '>' &&
         static_cast<unsigned char>(text[at]) < 0xC2)
    ++at;
  return at;
}

}  // namespace

void AppendXmlText(std::string& xml, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    // The bytes that stay as they are, in one piece.
    const size_t plain = PlainLength(text, i);
    if (plain > i) {
      xml.append(text, i, plain - i);
      i = plain;
      if (i == text.size()) break;
    }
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
      unsigned long code = c & (length == 2 ? 0x1Fu : length == 3 ? 0x0Fu : 0x07u);
      size_t k = 1;
      for (; k < length && i + k < text.size(); ++k) {
        const unsigned char next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) break;
        code = (code << 6) | (next & 0x3Fu);
      }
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
}

std::string XmlText(std::string_view text) {
  std::string xml;
  xml.reserve(text.size() + 16);
  AppendXmlText(xml, text);
  return xml;
}

}  // namespace brimtal
