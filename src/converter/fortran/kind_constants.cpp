/*
 * Works out the numbers behind named kind constants in two stages. ModuleConstants first collects
 * the relevant statements of each module, then Settle replays them through a KindScope until the
 * values stand still; only after that does Find give a module's constants. A KindScope is fed a
 * routine's statements in source order through Note, since a constant can only build on those
 * noted before it. Value and Resolve then look kinds up in what was gathered, and an expression
 * they cannot work out gives no value instead of a default.
 */
#include "converter/fortran/kind_constants.h"

#include "converter/fortran/decl_item_scanner.h"
#include "converter/fortran/statement_forms.h"
#include "converter/fortran/statement_reader.h"
#include "support/text_utils.h"

namespace brimtal {

namespace {

bool IsDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}


// Small letters fail this test, so statements have to arrive in upper case.
bool IsName(std::string_view text) {
  if (text.empty() || (text[0] >= '0' && text[0] <= '9')) return false;
  for (char c : text)
    if (!IsNameChar(c)) return false;
  return true;
}

const std::map<std::string, long>& IsoFortranEnvKinds() {
  static const std::map<std::string, long> kinds = {
      {"INT8", 1},   {"INT16", 2},  {"INT32", 4},   {"INT64", 8},
      {"REAL32", 4}, {"REAL64", 8}, {"REAL128", 16},
  };
  return kinds;
}

// The kind of a literal constant: 1.D0 is double precision, 1.0 and 1.E0 default real,
// 1 default integer; a "_kind" suffix says it outright.
std::optional<long> LiteralKind(std::string_view literal, const KindScope& scope) {
  const size_t underscore = literal.find('_');
  // The part after "_" may be a number or a named constant, so it goes back through the scope:
  // "1.0_WP" has the kind that WP has.
  if (underscore != std::string_view::npos) return scope.Value(literal.substr(underscore + 1));
  if (literal.empty()) return std::nullopt;
  size_t i = 0;
  if (literal[0] == '+' || literal[0] == '-') ++i;
  bool digits = false, point = false;
  for (; i < literal.size(); ++i) {
    const char c = literal[i];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // Turns away names, as in KIND(X), and a lone sign or point.
  if (!digits) return std::nullopt;
  if (i == literal.size()) return 4;  // 1 or 1.0
  const char exponent = literal[i];
  // For "1.D0" the loop stops at "D", which leaves "0" as the exponent's digits, and the kind is
  // 8.
  std::string_view rest = literal.substr(i + 1);
  if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) rest.remove_prefix(1);
  if (!IsDigits(rest)) return std::nullopt;
  if (exponent == 'E') return 4;
  if (exponent == 'D') return 8;
  if (exponent == 'Q') return 16;
  return std::nullopt;
}

// "NAME = VALUE" items of a PARAMETER list or of a declaration with the attribute.
void DefineConstants(std::string_view items, KindScope& scope, std::map<std::string, long>& constants) {
  for (std::string_view item : TopLevelPieces(items)) {
    const size_t equals = item.find('=');
    // Passes over items without a value and those with "=>", which is a pointer's association and
    // not a constant.
    if (equals == std::string_view::npos || (equals + 1 < item.size() && item[equals + 1] == '>')) continue;
    const std::string_view name = item.substr(0, equals);
    if (!IsName(name)) continue;
    // The callers pass the scope's own map, so an item can use one before it in the same list:
    // "DP=8,WP=DP" sets both to 8. An item without a known value is left out.
    if (const std::optional<long> value = scope.Value(item.substr(equals + 1))) constants[std::string(name)] = *value;
  }
}

}  // namespace

void KindScope::Use(std::string_view rest) {
  // "USE M", "USE M, ONLY: A=>B, C", "USE, INTRINSIC :: M", "USE :: M, A=>B"
  if (!rest.empty() && rest[0] == ',') {
    const size_t colons = rest.find("::");
    if (colons == std::string_view::npos) return;
    rest.remove_prefix(colons + 2);
  } else if (rest.substr(0, 2) == "::") {
    rest.remove_prefix(2);
  }
  const size_t comma = rest.find(',');
  const std::string module(rest.substr(0, comma));
  std::string_view list = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  const bool only = list.substr(0, 5) == "ONLY:";
  if (only) list.remove_prefix(5);

  const std::map<std::string, long>* constants = nullptr;
  // The intrinsic module is tested first, so its built-in kinds are used whatever modules the run
  // defines.
  if (module == "ISO_FORTRAN_ENV")
    constants = &IsoFortranEnvKinds();
  else if (modules_ != nullptr)
    constants = modules_->Find(module);
  if (constants == nullptr) return;
  if (module == "ISO_FORTRAN_ENV" && !only) isoFortranEnv_ = true;
  if (!only)
    for (const auto& [name, value] : *constants) constants_[name] = value;
  for (std::string_view item : TopLevelPieces(list)) {
    const size_t arrow = item.find("=>");
    // Without an arrow, both names are the whole item; with "WP=>DP", the value of DP is stored
    // under WP.
    const std::string local(item.substr(0, arrow));
    const std::string remote(arrow == std::string_view::npos ? item : item.substr(arrow + 2));
    auto found = constants->find(remote);
    if (found != constants->end() && IsName(local)) constants_[local] = found->second;
  }
}

// Blanks are dropped first, so the tests below compare compact text: "USE LA, ONLY: WP" becomes
// "USELA,ONLY:WP".
void KindScope::Note(std::string_view statement) {
  const std::string compact = RemoveSpaces(TrimView(statement));
  const std::string_view text = compact;
  if (text.substr(0, 3) == "USE" && (text.size() == 3 || text[3] == ',' || text[3] == ':' || IsName(text.substr(3, 1)))) {
    Use(text.substr(3));
    return;
  }
  // The prefix test comes first and ensures that the text is not empty when back() is read.
  if (text.substr(0, 10) == "PARAMETER(" && text.back() == ')') {
    DefineConstants(text.substr(10, text.size() - 11), *this, constants_);
    return;
  }
  // "INTEGER, PARAMETER :: WP = KIND(1.D0)": only integer constants can be kinds.
  const size_t colons = text.find("::");
  if (text.substr(0, 7) == "INTEGER" && colons != std::string_view::npos &&
      text.substr(0, colons).find(",PARAMETER") != std::string_view::npos)
    DefineConstants(text.substr(colons + 2), *this, constants_);
}

// Accepts plain digits, a known name or KIND( ) around a literal. Other expressions, such as "2*4"
// or "SELECTED_REAL_KIND(15)", give no value.
std::optional<long> KindScope::Value(std::string_view expression) const {
  const std::string compact = RemoveSpaces(TrimView(expression));
  const std::string_view text = compact;
  if (IsDigits(text)) return std::stol(compact);
  if (IsName(text)) {
    auto found = constants_.find(compact);
    if (found != constants_.end()) return found->second;
    if (isoFortranEnv_) {
      auto iso = IsoFortranEnvKinds().find(compact);
      if (iso != IsoFortranEnvKinds().end()) return iso->second;
    }
    return std::nullopt;
  }
  if (text.substr(0, 5) == "KIND(" && text.back() == ')') return LiteralKind(text.substr(5, text.size() - 6), *this);
  return std::nullopt;
}

bool KindScope::Resolve(std::string& suffix) const {
  // A length such as "*8" counts as resolved and is left unchanged.
  if (suffix.size() < 3 || suffix[0] != '(' || suffix.back() != ')') return true;
  std::string_view inside = std::string_view(suffix).substr(1, suffix.size() - 2);
  if (inside.substr(0, 5) == "KIND=") inside.remove_prefix(5);
  const std::optional<long> value = Value(inside);
  if (!value) return false;
  std::string resolved(1, '(');
  resolved += std::to_string(*value);
  resolved += ')';
  suffix.swap(resolved);
  return true;
}

// Only gathers statements; the constants stay empty until Settle runs. A module name met again
// adds to the same entry.
void ModuleConstants::ReadModules(std::string_view text) {
  StatementReader reader(text, SourceForm::Free);
  Module* module = nullptr;
  std::string statement;
  for (reader.NextStatement(statement); !statement.empty(); reader.NextStatement(statement)) {
    const std::string compact = RemoveSpaces(statement);
    if (module == nullptr) {
      // "MODULE PROCEDURE" inside an interface must not open a module.
      if (compact.substr(0, 6) == "MODULE" && compact.substr(0, 15) != "MODULEPROCEDURE" && IsName(compact.substr(6)))
        module = &modules_[compact.substr(6)];
      continue;
    }
    // The constants stand before CONTAINS and the END of the module.
    if (compact == "CONTAINS" || compact == "END" || compact.substr(0, 9) == "ENDMODULE") {
      module = nullptr;
      continue;
    }
    if (compact.substr(0, 3) == "USE" || compact.substr(0, 9) == "PARAMETER" ||
        (compact.substr(0, 7) == "INTEGER" && compact.find(",PARAMETER") != std::string::npos))
      module->statements.push_back(statement);
  }
}

void ModuleConstants::Settle() {
  // A module may use a module read after it: go round until nothing changes.
  for (size_t round = 0; round <= modules_.size(); ++round) {
    bool changed = false;
    for (auto& [name, module] : modules_) {
      // A fresh scope each round replays the statements against the other modules' latest values.
      KindScope scope(this);
      for (const std::string& statement : module.statements) scope.Note(statement);
      if (scope.Constants() != module.constants) {
        module.constants = scope.Constants();
        changed = true;
      }
    }
    if (!changed) return;
  }
}

// Null means that no such module was read; a module without usable constants gives an empty map.
const std::map<std::string, long>* ModuleConstants::Find(const std::string& module) const {
  auto found = modules_.find(module);
  return found == modules_.end() ? nullptr : &found->second.constants;
}

}  // namespace brimtal
