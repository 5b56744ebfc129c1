/*
 * Works out what the API unit must check around a call and writes the Pascal text that does it.
 * NoteCallSafetyFacts fills in the names, array lengths and called routines on a UnitRoutine;
 * RoutinesReachingXerbla and the two per-routine writers read them, so it has to run first. The
 * Append functions add to the end of the caller's string and keep no state between calls. The
 * lines written per routine name helpers that are defined in the constant texts (__CheckLength,
 * __Times, __CheckXerbla), so a helper's name and parameter order must change in both places
 * together.
 */
#include "converter/pascal/api_call_safety.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>

#include "converter/fortran/arg_table.h"
#include "converter/fortran/routine_documentation.h"
#include "support/text_utils.h"

namespace brimtal {

namespace {

// Each routine checks, masks and restores; with the XERBLA that returns, it also raises what
// that XERBLA recorded (CP1252, as every text the tool writes).
constexpr std::string_view kChecksComment =
    "{ Avant l'appel, chaque routine v\xE9rifie que ses tableaux ont au moins le nombre\r\n"
    "  d'\xE9l\xE9ments que la d\xE9" "claration ou la documentation de la routine Fortran leur\r\n"
    "  donne, et l\xE8ve ELapackError sinon, sans rien appeler ; un tableau vide n'est jamais\r\n"
    "  refus\xE9 (il passe sans adresse). Le symbole %s retire ces\r\n"
    "  v\xE9rifications (fpc -d%s). Pendant l'appel, les exceptions\r\n"
    "  de la virgule flottante sont masqu\xE9" "es, comme Fortran et C les attendent ; le masque\r\n"
    "  et les indicateurs de l'appelant sont r\xE9tablis apr\xE8s. }\r\n"
    "\r\n";
// This text holds no marks and is appended as it stands, not through AppendWith, so a "%s" put
// into it would reach the unit unreplaced.
constexpr std::string_view kXerblaComment =
    "{ Apr\xE8s l'appel d'une routine qui peut aboutir \xE0 XERBLA, chaque routine demande \xE0\r\n"
    "  XERBLA ce qu'il a relev\xE9 et l\xE8ve ELapackError avec la routine et la position de\r\n"
    "  l'argument refus\xE9 : la biblioth\xE8que doit \xEAtre construite avec le XERBLA qui rend\r\n"
    "  la main (brimtal --xerbla) \xE0 la place de celui de LAPACK. }\r\n"
    "\r\n";

// A \x escape takes in whatever hexadecimal digits follow it, so a literal is cut in two where the
// next letter is one of a to f: without the cut, the "e" after \xE9 would become part of the
// escape. The constructor's header here must agree with its body in kHelpers, and the base class
// is written SysUtils.Exception, so the unit has to use SysUtils.
constexpr std::string_view kInterface =
    "type\r\n"
    "  { Lev\xE9" "e quand une routine refuse un appel : un tableau trop court, ou un argument\r\n"
    "    que la routine Fortran d\xE9" "clare incorrect. }\r\n"
    "  ELapackError = class(SysUtils.Exception)\r\n"
    "  private\r\n"
    "    FRoutine: string;\r\n"
    "    FArgument: integer;\r\n"
    "    FArgumentName: string;\r\n"
    "  public\r\n"
    "    constructor Create(const ARoutine: string; AArgument: integer; const AArgumentName, AReason: string);\r\n"
    "    { Le nom Fortran de la routine (DGESV). }\r\n"
    "    property Routine: string read FRoutine;\r\n"
    "    { La position de l'argument dans l'appel Fortran, \xE0 partir de 1. }\r\n"
    "    property Argument: integer read FArgument;\r\n"
    "    { Son nom Fortran (B) ; vide quand une autre routine que celle appel\xE9" "e l'a refus\xE9. }\r\n"
    "    property ArgumentName: string read FArgumentName;\r\n"
    "  end;\r\n"
    "\r\n";

// The floating-point state: SSE's MXCSR where the RTL knows it, the x87's control word on 32-bit
// x86, where compilers compute with the x87 (on x86-64 the Fortran code does not, and loading
// the x87's control word there cost 140 ns a time, twice per call).
constexpr std::string_view kHelpers =
    "{$Q-}\r\n"
    "{$IF Declared(SetMXCSR)}{$DEFINE API_SSE}{$IFEND}\r\n"
    "{$IFDEF CPU386}{$DEFINE API_X87}{$ENDIF}\r\n"
    "\r\n"
    "type\r\n"
    "  __TCount = Int64;\r\n"
    "  __TFloatingPoint = record\r\n"
    "    {$IFDEF API_SSE}MXCSR: Cardinal;{$ENDIF}\r\n"
    "    {$IFDEF API_X87}ControlWord: Word;{$ENDIF}\r\n"
    "  end;\r\n"
    "  { An exception's message: Free Pascal's run-time library keeps it in an AnsiString in\r\n"
    "    either mode. }\r\n"
    "  __TMessage = {$IFDEF FPC}AnsiString{$ELSE}string{$ENDIF};\r\n"
    "\r\n"
    "function __Text(Value: __TCount): string;\r\n"
    "begin\r\n"
    "  %sStr(Value, Result);\r\n"
    "end;\r\n"
    "\r\n"
    "constructor ELapackError.Create(const ARoutine: string; AArgument: integer; const AArgumentName, AReason: "
    "string);\r\n"
    "begin\r\n"
    "  inherited Create(__TMessage(ARoutine + ', argument ' + __Text(AArgument) + ' (' + AArgumentName + ') : ' + "
    "AReason));\r\n"
    "  FRoutine := ARoutine;\r\n"
    "  FArgument := AArgument;\r\n"
    "  FArgumentName := AArgumentName;\r\n"
    "end;\r\n"
    "\r\n"
    "{ Every exception masked (invalid, denormal, division by zero, overflow, underflow,\r\n"
    "  inexact), as a Fortran or C program runs. A control register is loaded only when it\r\n"
    "  changes: a load costs far more than a read. }\r\n"
    "procedure __MaskFloatingPoint(out State: __TFloatingPoint); inline;\r\n"
    "begin\r\n"
    "  {$IFDEF API_SSE}\r\n"
    "  State.MXCSR := GetMXCSR;\r\n"
    "  if State.MXCSR and $1F80 <> $1F80 then SetMXCSR(State.MXCSR or $1F80);\r\n"
    "  {$ENDIF}\r\n"
    "  {$IFDEF API_X87}\r\n"
    "  State.ControlWord := Get8087CW;\r\n"
    "  if State.ControlWord and $3F <> $3F then Set8087CW(State.ControlWord or $3F);\r\n"
    "  {$ENDIF}\r\n"
    "end;\r\n"
    "\r\n"
    "{ The caller's MXCSR as it was, masks and flags; the x87's control word, its flags cleared\r\n"
    "  first (Set8087CW does it) so that none that the call raised traps once unmasked. }\r\n"
    "procedure __RestoreFloatingPoint(const State: __TFloatingPoint); inline;\r\n"
    "begin\r\n"
    "  {$IFDEF API_SSE}\r\n"
    "  if GetMXCSR <> State.MXCSR then SetMXCSR(State.MXCSR);\r\n"
    "  {$ENDIF}\r\n"
    "  {$IFDEF API_X87}\r\n"
    "  if Get8087CW <> State.ControlWord then Set8087CW(State.ControlWord);\r\n"
    "  {$ENDIF}\r\n"
    "end;\r\n"
    "\r\n"
    "function __Max(A, B: __TCount): __TCount; inline;\r\n"
    "begin\r\n"
    "  if A > B then Result := A else Result := B;\r\n"
    "end;\r\n"
    "\r\n"
    "function __Min(A, B: __TCount): __TCount; inline;\r\n"
    "begin\r\n"
    "  if A < B then Result := A else Result := B;\r\n"
    "end;\r\n"
    "\r\n"
    "function __Abs(A: __TCount): __TCount; inline;\r\n"
    "begin\r\n"
    "  if A < 0 then Result := -A else Result := A;\r\n"
    "end;\r\n"
    "\r\n"
    "{ Fortran's integer division; nothing is asked where it would divide by zero. }\r\n"
    "function __Div(A, B: __TCount): __TCount; inline;\r\n"
    "begin\r\n"
    "  if B = 0 then Result := 0 else Result := A div B;\r\n"
    "end;\r\n"
    "\r\n"
    "{ The elements of an array of two extents: none when one of them is 0 or less. }\r\n"
    "function __Times(A, B: __TCount): __TCount; inline;\r\n"
    "begin\r\n"
    "  if (A <= 0) or (B <= 0) then Result := 0 else Result := A * B;\r\n"
    "end;\r\n"
    "\r\n"
    "function __Elements(First: Pointer; Count: NativeInt): Pointer; inline;\r\n"
    "begin\r\n"
    "  if Count > 0 then Result := First else Result := nil;\r\n"
    "end;\r\n"
    "\r\n"
    "procedure __RefuseLength(const Routine: string; Argument: integer; const Name: string; Given, Needed: "
    "__TCount);\r\n"
    "begin\r\n"
    "  raise ELapackError.Create(Routine, Argument, Name, 'tableau de ' + __Text(Given) + ' valeurs, il en faut ' +\r\n"
    "    __Text(Needed));\r\n"
    "end;\r\n"
    "\r\n"
    "{ An empty array is never refused: the routine does not reference it in the mode asked. }\r\n"
    "procedure __CheckLength(Given, Needed: __TCount; const Routine: string; Argument: integer; const Name: string); "
    "inline;\r\n"
    "begin\r\n"
    "  if (Given > 0) and (Given < Needed) then __RefuseLength(Routine, Argument, Name, Given, Needed);\r\n"
    "end;\r\n"
    "\r\n";

// "%1" is the library, "%2" the symbol of XERBLA_TAKE; "%s" stands before each System routine.
constexpr std::string_view kXerblaHelpers =
    "type\r\n"
    "  __TXerblaName = array[1..32] of AnsiChar;\r\n"
    "\r\n"
    "procedure __TakeXerblaRecord(var SRNAME: __TXerblaName; var INFO: integer; l__SRNAME: NativeInt); cdecl; "
    "external '%1' name '%2';\r\n"
    "\r\n"
    "{ What XERBLA recorded, raised; the argument is named when the routine that refused it is\r\n"
    "  the one called. }\r\n"
    "procedure __RefuseXerbla(const Name: __TXerblaName; Info: integer; const Routine, Names: string);\r\n"
    "var\r\n"
    "  Reported, Argument: string;\r\n"
    "  I, Position: integer;\r\n"
    "begin\r\n"
    "  Reported := '';\r\n"
    "  for I := 1 to %sSizeOf(Name) do\r\n"
    "    if (Name[I] >= 'a') and (Name[I] <= 'z') then\r\n"
    "      Reported := Reported + Char(%sOrd(Name[I]) - 32)\r\n"
    "    else if Name[I] > ' ' then\r\n"
    "      Reported := Reported + Char(Name[I]);\r\n"
    "  Argument := '';\r\n"
    "  if Reported = Routine then\r\n"
    "  begin\r\n"
    "    Position := 1;\r\n"
    "    for I := 1 to %sLength(Names) do\r\n"
    "      if Names[I] = ',' then\r\n"
    "        Position := Position + 1\r\n"
    "      else if Position = Info then\r\n"
    "        Argument := Argument + Names[I];\r\n"
    "  end;\r\n"
    "  raise ELapackError.Create(Reported, Info, Argument, 'valeur incorrecte');\r\n"
    "end;\r\n"
    "\r\n"
    "procedure __CheckXerbla(const Routine, Names: string);\r\n"
    "var\r\n"
    "  Name: __TXerblaName;\r\n"
    "  Info: integer;\r\n"
    "begin\r\n"
    "  __TakeXerblaRecord(Name, Info, %sSizeOf(Name));\r\n"
    "  if (Info <> 0) or (Name[1] <> ' ') then __RefuseXerbla(Name, Info, Routine, Names);\r\n"
    "end;\r\n"
    "\r\n";

// The text with "%s" replaced by system, "%1" by first and "%2" by second.
void AppendWith(std::string& out, std::string_view text, std::string_view system, std::string_view first = {},
                std::string_view second = {}) {
  // One pass from left to right: a replacement goes straight to out and is not scanned again, so a
  // library name that holds a "%" comes through unchanged.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size()) {
      const char mark = text[i + 1];
      if (mark == 's' || mark == '1' || mark == '2') {
        out.append(mark == 's' ? system : mark == '1' ? first : second);
        // Steps over the mark's second character; the loop's own increment steps over the "%".
        ++i;
        continue;
      }
    }
    // A "%" that begins none of the three marks, or that ends the text, is copied like an ordinary
    // character.
    out += text[i];
  }
}

bool IsIntegerScalar(const Targ& arg) {
  // The type is compared by its first seven letters, so INTEGER*4 and INTEGER*8 count as well as
  // INTEGER. The comparison is case-sensitive and expects upper case.
  return !arg.IsProcedure && arg.Spec.empty() && arg.FortranType.compare(0, 7, "INTEGER") == 0;
}

void AppendNumber(std::string& out, long long number) {
  // A position or a literal of one digit, as most are, as it stands.
  if (number >= 0 && number <= 9) {
    out += static_cast<char>('0' + number);
    return;
  }
  // The longest long long takes 20 characters with its sign, so 24 are enough and to_chars cannot
  // run out of room. Negative numbers come this way too, since the short path takes 0 to 9 alone.
  char digits[24];
  const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, number);
  out.append(digits, static_cast<size_t>(written.ptr - digits));
}

// The expression of the node at its place with the brackets its place needs: level 1 for a
// sum's right operand, 2 for a product's factor, 3 for a product's right factor. MAX and MIN
// of more than two operands nest, as they are held: __Max(a, __Max(b, c)).
template <typename Names>
void AppendNode(std::string& out, const std::vector<ExtentNode>& nodes, uint32_t place, const Names& names, int level) {
  using Kind = ExtentNode::Kind;
  // Operands are held as places in the same vector, so the whole vector is handed down at each
  // step and not just the node's own part.
  const ExtentNode& node = nodes[place];
  switch (node.kind) {
    case Kind::Number: AppendNumber(out, node.number); return;
    // The cast makes the arithmetic 64-bit: __TCount is Int64, so the product of two 32-bit
    // arguments such as LDA and N is not cut to 32 bits. names is indexed by the argument's entry
    // in the table, without a bounds check, and must reach that far.
    case Kind::Argument: out.append("__TCount(").append(names[node.argument]) += ')'; return;
    case Kind::Add:
    case Kind::Subtract:
      // A sum is bracketed as an operand of a product or as the right operand of another sum,
      // where the level is 2 or 3; at the top or on the left of a sum it stands bare.
      if (level > 1) out += '(';
      AppendNode(out, nodes, node.left, names, 0);
      out.append(node.kind == Kind::Add ? std::string_view(" + ") : std::string_view(" - "));
      // Level 2 keeps the brackets of a sum on the right, which a subtraction needs: a - (b - c)
      // must not become a - b - c. A product there stays bare, as in a - b * c.
      AppendNode(out, nodes, node.right, names, 2);
      if (level > 1) out += ')';
      return;
    case Kind::Multiply:
      if (level > 2) out += '(';
      AppendNode(out, nodes, node.left, names, 2);
      out.append(" * ");
      // Level 3 brackets a product on the right as well as a sum, so a * (b * c) is computed in
      // the order in which the tree holds it, while (a * b) * c is written a * b * c.
      AppendNode(out, nodes, node.right, names, 3);
      if (level > 2) out += ')';
      return;
    case Kind::Negate:
      // The brackets are written whatever the level, so the minus sign never directly follows
      // another operator. The operand's level of 3 gives (-(a + b)) and (-(a * b)).
      out.append("(-");
      AppendNode(out, nodes, node.left, names, 3);
      out += ')';
      return;
    case Kind::Divide:
    case Kind::Max:
    case Kind::Min:
      out.append(node.kind == Kind::Divide ? std::string_view("__Div(")
                 : node.kind == Kind::Max  ? std::string_view("__Max(")
                                           : std::string_view("__Min("));
      // The comma and the closing bracket set the operands apart, so both start again at level 0.
      // Division goes through __Div, not a bare div, so that a zero divisor gives 0 and does not
      // raise an exception in the check itself.
      AppendNode(out, nodes, node.left, names, 0);
      out.append(", ");
      AppendNode(out, nodes, node.right, names, 0);
      out += ')';
      return;
    case Kind::Abs:
      out.append("__Abs(");
      AppendNode(out, nodes, node.left, names, 0);
      out += ')';
      return;
  }
}

// __Times(__Times(a, b), c)
template <typename Names>
void AppendCount(std::string& out, const std::vector<ExtentNode>& extents, const Names& names) {
  // The vector holds the trees of all the extents one after another, and endsExtent marks the root
  // of each. The roots are counted first because the opening "__Times(" calls must be written
  // before the first extent.
  size_t count = 0;
  for (const ExtentNode& node : extents) count += node.endsExtent;
  // One call fewer than there are extents: three give two openings, then a, then ", b)" and ",
  // c)". A single extent is written bare and no extent writes nothing. __Times gives 0 as soon as
  // a factor is 0 or less, so two negative extents do not multiply into a positive count.
  for (size_t i = 1; i < count; ++i) out.append("__Times(");
  bool first = true;
  for (size_t place = 0; place < extents.size(); ++place) {
    // Nodes inside an extent are passed over here; AppendNode reaches them from their root.
    if (!extents[place].endsExtent) continue;
    if (!first) out.append(", ");
    AppendNode(out, extents, static_cast<uint32_t>(place), names, 0);
    if (!first) out += ')';
    first = false;
  }
}

}  // namespace

bool SizedByDocumentation(const ArgTable::Entry& entry, const UnitRoutine::Parameter& parameter) {
  // Whether the argument is an array is read from its Pascal type, since it is the Pascal array's
  // Length that the check compares. A function's result has an entry in the table but is not an
  // argument of the call.
  return entry.key != kResultKey && !parameter.procedure && ReadArrayType(parameter.pascalType).dimensions > 0;
}

void NoteCallSafetyFacts(const ArgTable& args, const RoutineDocumentation& documentation, CalledRoutines calls,
                         UnitRoutine& routine) {
  routine.calls = std::move(calls);
  // Parameters and table entries are matched by place alone, so routine.parameters must follow the
  // table's order, a function's result included.
  const size_t count = std::min(args.Count(), routine.parameters.size());
  // Only an integer that the caller hands in sizes an array: not an output, whose value on
  // entry means nothing. The name's key (trimmed and upper-cased, as FindArg makes it) is looked
  // for among the first entries alone, without a copy: the keys differ, so at most one is it.
  const auto argumentOf = [&](std::string_view name) -> size_t {
    while (!name.empty() && IsWhite(name.front())) name.remove_prefix(1);
    while (!name.empty() && IsWhite(name.back())) name.remove_suffix(1);
    // Entries past count are not looked at, because the test of the intent below needs a parameter
    // at the same place.
    for (size_t entry = 0; entry < count; ++entry) {
      const std::string& key = args[entry].key;
      if (key.size() != name.size()) continue;
      size_t i = 0;
      while (i < key.size() && key[i] == UpperChar(name[i])) ++i;
      if (i < key.size()) continue;
      // The name was found but cannot serve as a size. Since keys differ, no later entry could
      // match, and the search ends as if the name were unknown.
      if (key == kResultKey || !IsIntegerScalar(args[entry].arg)) return std::string::npos;
      if (routine.parameters[entry].intent == ArgIntent::Out) return std::string::npos;
      // This place is the entry number by which AppendNode later finds the argument's Pascal name.
      return entry;
    }
    return std::string::npos;
  };
  for (size_t i = 0; i < count; ++i) {
    UnitRoutine::Parameter& parameter = routine.parameters[i];
    const ArgTable::Entry& entry = args[i];
    // Set before the test for arrays, because AppendXerblaCheck lists scalars and procedures too,
    // and a missing name would leave a refused argument unnamed.
    parameter.fortranName = entry.key;
    if (!SizedByDocumentation(entry, parameter)) continue;
    parameter.length = WorkOutArrayLength(entry.arg.Spec, documentation.dimensions.Find(entry.key), argumentOf);
  }
}

std::vector<bool> RoutinesReachingXerbla(const std::vector<UnitRoutine>& routines) {
  // The keys are views of the names inside routines, which must not change while the map is in
  // use. A name may belong to several routines, so it leads to a list of places.
  std::unordered_map<std::string_view, std::vector<size_t>> byName;
  for (size_t i = 0; i < routines.size(); ++i) byName[routines[i].routineName].push_back(i);
  std::vector<bool> reaches(routines.size(), false);
  for (size_t i = 0; i < routines.size(); ++i) {
    const UnitRoutine& routine = routines[i];
    bool reach = routine.routineName == "XERBLA";
    // The first round settles what can be told without looking at other routines: a called name
    // that the run does not hold counts as reaching XERBLA.
    for (const std::string& name : routine.calls.called) reach |= name == "XERBLA" || byName.count(name) == 0;
    // A name before a bracket may be an array or an intrinsic function as well as a function of
    // the run, so an unknown one does not count here, unlike an unknown called name.
    for (const std::string& name : routine.calls.beforeBracket) reach |= name == "XERBLA";
    reaches[i] = reach;
  }
  // Until nothing changes: call chains are short, and recursion between routines ends too.
  for (bool changed = true; changed;) {
    // Flags only go from false to true, and a further pass is made only when the last one set a
    // flag, so the loop ends even on a cycle. If A calls B and B calls XERBLA, B is set by the
    // first round, A by the first pass, and the second pass changes nothing.
    changed = false;
    for (size_t i = 0; i < routines.size(); ++i) {
      if (reaches[i]) continue;
      const auto reachesAny = [&](const std::vector<std::string>& names) {
        for (const std::string& name : names) {
          const auto found = byName.find(name);
          // A called name that is not in the run was counted in the first round already, so
          // nothing is lost by passing over it.
          if (found == byName.end()) continue;
          for (size_t callee : found->second)
            if (reaches[callee]) return true;
        }
        return false;
      };
      if (reachesAny(routines[i].calls.called) || reachesAny(routines[i].calls.beforeBracket)) {
        reaches[i] = true;
        changed = true;
      }
    }
  }
  return reaches;
}

void AppendSafetyComment(std::string& out, const SafetyTexts& texts) {
  // Here "%s" stands for the symbol that leaves the checks out, not for the System qualifier.
  // AppendLengthChecks tests the same constant, so the comment and the switch agree.
  AppendWith(out, kChecksComment, kNoLengthChecksSymbol);
  if (texts.returningXerbla) out.append(kXerblaComment);
}

void AppendSafetyInterface(std::string& out) { out.append(kInterface); }

void AppendSafetyImplementation(std::string& out, const SafetyTexts& texts) {
  // Pascal wants a routine declared before its use, so this text has to come before the routines
  // whose bodies call the helpers.
  AppendWith(out, kHelpers, texts.system);
  if (texts.returningXerbla)
    AppendWith(out, kXerblaHelpers, texts.system, texts.libraryName, LibrarySymbol(texts.target, kXerblaTakeName));
}

std::string CountExpression(const std::vector<ExtentNode>& extents, const std::vector<std::string>& names) {
  std::string out;
  AppendCount(out, extents, names);
  // With no extents the result is an empty string, which is not a Pascal expression; the caller
  // has to have at least one.
  return out;
}

void AppendLengthChecks(std::string& out, const UnitRoutine& routine, const std::vector<std::string_view>& names,
                        std::string_view system) {
  // Straight into the text: the switch before the first check, after the last.
  bool any = false;
  // A function's result takes entry 0. It is skipped, and the positions below are counted without
  // it, so that they are those of the Fortran call.
  const size_t first = routine.isFunction ? 1 : 0;
  for (size_t i = first; i < routine.parameters.size() && i < names.size(); ++i) {
    const UnitRoutine::Parameter& parameter = routine.parameters[i];
    if (parameter.length.source == ArrayLength::Source::None) continue;
    // The switch is opened at the first check only, so a routine without known lengths gets no
    // empty conditional block.
    if (!any) out.append("  {$IFNDEF ").append(kNoLengthChecksSymbol).append("}\r\n");
    any = true;
    out.append("  __CheckLength(").append(system).append("Length(").append(names[i]).append("), ");
    // For an array A with extents LDA and N, third argument of DGESV, and no System qualifier, the
    // line reads __CheckLength(Length(A), __Times(__TCount(LDA), __TCount(N)), 'DGESV', 3, 'A');
    // where a subroutine's place 2 gives position 3.
    AppendCount(out, parameter.length.extents, names);
    out.append(", '").append(routine.routineName).append("', ");
    AppendNumber(out, static_cast<long long>(i + 1 - first));
    out.append(", '").append(parameter.fortranName).append("');\r\n");
  }
  if (any) out.append("  {$ENDIF}\r\n");
}

void AppendXerblaCheck(std::string& out, const UnitRoutine& routine) {
  out.append("  __CheckXerbla('").append(routine.routineName).append("', '");
  // __RefuseXerbla finds the refused argument by counting commas: in 'N,NRHS,A' an Info of 2 picks
  // NRHS. So each parameter must keep its place in the list, even one whose name is empty, and a
  // function's result must stay out of it.
  for (size_t i = routine.isFunction ? 1 : 0, first = i; i < routine.parameters.size(); ++i) {
    if (i > first) out += ',';
    out.append(routine.parameters[i].fortranName);
  }
  out.append("');\r\n");
}

}  // namespace brimtal
