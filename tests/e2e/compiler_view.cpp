/*
 * Turns gfortran's parse-tree dump into the Pascal parameter list each routine should have, then
 * checks external declarations against it. ReadCompilerView collects one Symbol per name while it
 * scans a routine, and converts them through Expect and ElementType once that routine ends.
 * CompareWithCompiler parses each declaration line back into parameters and pairs them by position
 * with the map ReadCompilerView returned. Both sides upper-case routine names, so the lookup does
 * not depend on letter case.
 */
#include "e2e/compiler_view.h"

#include <algorithm>
#include <sstream>

namespace brimtal::testing {

namespace {

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return text;
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// What the dump tells about one name inside one routine, the routine's own name included. Rank 0
// means a scalar.
struct Symbol {
  std::string type, kind, length;  // "REAL" "8"; for CHARACTER the length: "8_8", "()", an expression
  int rank = 0;
  bool procedure = false;
  std::vector<std::string> formal;
  bool hasFormal = false;
};

// The element type the GNU target gives a type and kind.
std::string ElementType(const Symbol& symbol) {
  static const std::map<std::string, std::string> kinds = {
      {"INTEGER 1", "shortint"}, {"INTEGER 2", "smallint"}, {"INTEGER 4", "integer"},  {"INTEGER 8", "int64"},
      {"REAL 4", "single"},      {"REAL 8", "double"},      {"REAL 10", "xxx"},         {"REAL 16", "xxx"},
      {"COMPLEX 4", "TComplex"}, {"COMPLEX 8", "TDoubleComplex"}, {"COMPLEX 16", "xxx"},
      {"LOGICAL 1", "boolean"},  {"LOGICAL 2", "Boolean16"}, {"LOGICAL 4", "Boolean32"}, {"LOGICAL 8", "xxx"},
  };
  if (symbol.type == "CHARACTER") {
    if (symbol.length == "()") return "char256";  // assumed length: the tool's Pascal string of 256
    // The length carries its kind after the underscore: "8_8" gives digits "8" and "char8", "1_8"
    // gives plain "char". Without an underscore the whole text is tested, so an expression such as
    // a variable's name falls to "char*".
    const size_t underscore = symbol.length.find('_');
    const std::string digits = symbol.length.substr(0, underscore);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return "char*";
    return digits == "1" ? "char" : "char" + digits;
  }
  auto found = kinds.find(symbol.type + " " + symbol.kind);
  // A pair outside the table becomes a marked name such as "?INTEGER3", so it surfaces as a
  // mismatch instead of stopping the run.
  return found == kinds.end() ? "?" + symbol.type + symbol.kind : found->second;
}

ExpectedParameter Expect(const std::string& name, const Symbol& symbol) {
  ExpectedParameter parameter;
  parameter.name = Upper(name);
  parameter.character = symbol.type == "CHARACTER";
  if (symbol.procedure) {
    parameter.type = "pointer";
    parameter.byValue = true;
    return parameter;
  }
  std::string element = ElementType(symbol);
  if (symbol.rank == 0) {
    parameter.type = element;
  } else {
    // Rank 1 has no digit: REAL 8 gives "arydouble" at rank 1 and "ary2double" at rank 2.
    parameter.type = "ary" + (symbol.rank > 1 ? std::to_string(symbol.rank) : std::string()) + element;
  }
  return parameter;
}

// Only the part before the star must agree: "ary2char*" accepts "ary2char8" but not "arychar8", so
// the rank is still checked.
bool SameType(const std::string& expected, const std::string& actual) {
  if (expected.size() >= 5 && expected.compare(expected.size() - 5, 5, "char*") == 0)
    return actual.compare(0, expected.size() - 1, expected, 0, expected.size() - 1) == 0;
  return expected == actual;
}

}  // namespace

std::map<std::string, CompilerRoutine> ReadCompilerView(const std::string& dump) {
  std::map<std::string, CompilerRoutine> routines;
  std::istringstream in(dump);
  std::string line, procedure, current;
  std::map<std::string, Symbol> symbols;
  // Runs when the next procedure header appears and once more after the last line, because a
  // routine's symbols are complete only then.
  const auto finish = [&]() {
    if (procedure.empty()) return;
    auto self = symbols.find(procedure);
    if (self != symbols.end() && self->second.hasFormal) {
      CompilerRoutine routine;
      routine.name = Upper(procedure);
      // A routine's own symbol keeps the type UNKNOWN when it is a subroutine.
      routine.isFunction = self->second.type != "UNKNOWN";
      if (routine.isFunction) routine.parameters.push_back(Expect("RESULT_", self->second));
      // Indexing adds a blank Symbol for a formal name that had no entry. Inserting into a map
      // leaves self and the list being walked valid.
      for (const std::string& name : self->second.formal) routine.parameters.push_back(Expect(name, symbols[name]));
      routines.emplace(routine.name, routine);
    }
    // Names such as N recur from routine to routine; a leftover rank or type would leak into the
    // next one.
    symbols.clear();
  };
  while (std::getline(in, line)) {
    if (line.rfind("procedure name = ", 0) == 0) {
      finish();
      procedure = line.substr(17);
      while (!procedure.empty() && procedure.back() == ' ') procedure.pop_back();
      continue;
    }
    const size_t symbolAt = line.find("|| symbol: '");
    if (symbolAt != std::string::npos) {
      current = line.substr(symbolAt + 12, line.find('\'', symbolAt + 12) - symbolAt - 12);
      continue;
    }
    // Detail lines carry no name, so they belong to the last symbol line read.
    Symbol& symbol = symbols[current];
    if (line.find("type spec : (") != std::string::npos) {
      std::string spec = line.substr(line.find('(') + 1);
      // Cutting at the last parenthesis keeps the inner pair of an assumed length: "(CHARACTER ()
      // 1)" splits into CHARACTER, "()" and 1.
      spec = spec.substr(0, spec.rfind(')'));
      const std::vector<std::string> parts = Words(spec);
      if (!parts.empty()) symbol.type = parts[0];
      if (symbol.type == "CHARACTER" && parts.size() >= 3) {
        symbol.length = parts[1];
        symbol.kind = parts[2];
      } else if (parts.size() >= 2) {
        symbol.kind = parts[1];
      }
    } else if (line.find("attributes: (") != std::string::npos) {
      // A dummy procedure that its routine only hands on has no DUMMY-PROC: PROCEDURE and DUMMY.
      symbol.procedure = line.find("DUMMY-PROC") != std::string::npos ||
                         (line.find("(PROCEDURE ") != std::string::npos && line.find(" DUMMY") != std::string::npos);
    } else if (line.find("Array spec:(") != std::string::npos) {
      // stoi stops at the first character after the rank's digits, and throws if no number stands
      // there.
      symbol.rank = std::stoi(line.substr(line.find("Array spec:(") + 12));
    } else if (line.find("Formal arglist:") != std::string::npos) {
      symbol.formal = Words(line.substr(line.find(':') + 1));
      // Set even when the list is empty, so a routine without arguments can still enter the view.
      symbol.hasFormal = true;
    }
  }
  finish();
  return routines;
}

// Routines of the view that have no declaration are not reported. No mismatches together with a
// routines count of 0 means that no declaration line was recognised.
DeclarationCheck CompareWithCompiler(const std::string& resultText, const std::map<std::string, CompilerRoutine>& view) {
  DeclarationCheck check;
  std::istringstream in(resultText);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t nameAt = line.find("' name '");
    if (line.rfind("procedure ", 0) != 0 || line.find(";cdecl; external '") == std::string::npos || nameAt == std::string::npos)
      continue;
    std::string symbol = line.substr(nameAt + 8, line.find('\'', nameAt + 8) - nameAt - 8);
    // Drops the one underscore the GNU target appends: "func_dnrm2_" becomes "func_dnrm2", then
    // DNRM2 with wrapper set.
    if (!symbol.empty() && symbol.back() == '_') symbol.pop_back();
    const bool wrapper = symbol.rfind("func_", 0) == 0;
    const std::string routineName = Upper(wrapper ? symbol.substr(5) : symbol);
    auto found = view.find(routineName);
    if (found == view.end()) {
      check.mismatches.push_back(routineName + ": the compiler sees no such routine");
      continue;
    }
    const CompilerRoutine& routine = found->second;
    ++check.routines;
    // Stops here on a mix-up, since RESULT_ would shift every later parameter by one.
    if (wrapper != routine.isFunction) {
      check.mismatches.push_back(routineName + ": FUNCTION and SUBROUTINE mixed up");
      continue;
    }

    // "procedure NAME(var A:T;B:pointer;l__A,l__B:NativeInt);cdecl; ..."
    const std::string list = line.substr(line.find('(') + 1, line.find(");cdecl;") - line.find('(') - 1);
    std::vector<std::string> parameters;
    std::istringstream pieces(list);
    for (std::string piece; std::getline(pieces, piece, ';');) parameters.push_back(piece);
    int hidden = 0;
    // The hidden lengths form one last group, "l__A,l__B:NativeInt": one comma, two lengths. It is
    // removed so that the rest lines up with the compiler's parameters.
    if (!parameters.empty() && parameters.back().rfind("l__", 0) == 0) {
      const std::string lengths = parameters.back();
      hidden = 1 + static_cast<int>(std::count(lengths.begin(), lengths.end(), ','));
      if (lengths.substr(lengths.find(':')) != ":NativeInt") check.mismatches.push_back(routineName + ": hidden lengths " + lengths);
      parameters.pop_back();
    }
    int expectedHidden = 0;
    // Each flag adds 0 or 1; the RESULT_ of a CHARACTER function counts too.
    for (const ExpectedParameter& parameter : routine.parameters) expectedHidden += parameter.character;
    if (hidden != expectedHidden)
      check.mismatches.push_back(routineName + ": " + std::to_string(hidden) + " hidden lengths, the compiler passes " +
                                 std::to_string(expectedHidden));
    // A wrong hidden count is only noted, but a wrong parameter count ends this routine, as the
    // loop below indexes both lists together.
    if (parameters.size() != routine.parameters.size()) {
      check.mismatches.push_back(routineName + ": " + std::to_string(parameters.size()) + " parameters, the compiler has " +
                                 std::to_string(routine.parameters.size()));
      continue;
    }
    for (size_t i = 0; i < parameters.size(); ++i) {
      const ExpectedParameter& expected = routine.parameters[i];
      std::string declared = parameters[i];
      const bool byValue = declared.rfind("var ", 0) != 0;
      if (!byValue) declared.erase(0, 4);
      const std::string name = declared.substr(0, declared.find(':'));
      const std::string type = declared.substr(declared.find(':') + 1);
      ++check.arguments;
      // A declared name may carry one extra underscore after the Fortran name.
      const bool sameName = Upper(name) == expected.name || Upper(name) == expected.name + "_";
      if (!sameName || byValue != expected.byValue || !SameType(expected.type, type))
        check.mismatches.push_back(routineName + " argument " + std::to_string(i) + ": declared " + parameters[i] +
                                   ", the compiler calls for " + (expected.byValue ? "" : "var ") + expected.name + ":" +
                                   expected.type);
    }
  }
  return check;
}

}  // namespace brimtal::testing
