// Kinds written through named constants, as free-form sources write them:
// "INTEGER, PARAMETER :: WP = KIND(1.D0)" then "REAL(WP) :: X"; "WP = REAL64" after
// "USE ISO_FORTRAN_ENV"; "USE LA_CONSTANTS, ONLY: WP=>DP" with the module in a file of the
// run. A kind resolves to its number, or not at all: never a guess.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brimtal {

// The named integer constants of the modules that the run's free-form files define.
class ModuleConstants {
 public:
  // Reads the modules a free-form text defines.
  void ReadModules(std::string_view text);
  // Works out the values, modules using modules included, once every file has been read.
  void Settle();
  const std::map<std::string, long>* Find(const std::string& module) const;

 private:
  struct Module {
    std::vector<std::string> statements;  // USE and PARAMETER statements, in order
    std::map<std::string, long> constants;
  };
  std::map<std::string, Module> modules_;
};

// The named constants one routine sees.
class KindScope {
 public:
  explicit KindScope(const ModuleConstants* modules = nullptr) : modules_(modules) {}

  // Takes what a statement (upper case) defines or imports into account: USE statements,
  // PARAMETER statements and declarations with the PARAMETER attribute. Others change nothing.
  void Note(std::string_view statement);

  // The value of a kind expression: a number, a named constant, KIND(1.D0), KIND(1.0), ...
  std::optional<long> Value(std::string_view expression) const;

  // A kind suffix such as "(WP)" or "(KIND=WP)" becomes "(8)"; false when it cannot be
  // resolved (the suffix then stays as it was). A suffix without a bracket is left alone.
  bool Resolve(std::string& suffix) const;

  const std::map<std::string, long>& Constants() const { return constants_; }

 private:
  void Use(std::string_view rest);

  const ModuleConstants* modules_;
  std::map<std::string, long> constants_;
  bool isoFortranEnv_ = false;
};

}  // namespace brimtal
