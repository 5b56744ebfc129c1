// One routine of a source file: its header and the declarations of its arguments are read
// into the argument table, the arguments still untyped get their implicit types, and the
// routine gives its export block.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "converter/fortran/arg_table.h"
#include "converter/fortran/implicit_types.h"
#include "converter/fortran/kind_constants.h"
#include "converter/fortran/source_form.h"

namespace brimtal {

class StatementReader;

// What a routine's reading uses of its run.
struct RoutineContext {
  ArgTable& args;      // emptied by the caller before each routine
  ArgTyping& typing;   // the writing side's names and types
  bool& isFunction;    // set from the header
  const ModuleConstants* modules = nullptr;  // of the run's free-form files
  bool acceptPrefixes = false;
};

class RoutineConversion {
 public:
  // expectedName: the name the header must give (the file's bare name, upper case); empty to
  // take the routine under whatever name its header gives.
  RoutineConversion(RoutineContext context, std::string expectedName, SourceForm form);

  // Reads statements of the text until the routine can be finished; false when it cannot be
  // read: ErrorStatement() then tells where (empty when the text held only comments). The
  // statements that finish it are echoed; what follows them is only looked at for dummy
  // procedures and dimensions.
  bool ReadRoutine(std::string_view text);
  // The finishing step's typing: dummy functions found in expressions become procedures, and
  // every other argument still untyped gets its implicit type.
  void TypeUndeclared();

  // The routine's name, upper case: the expected one, or the one its header gives.
  const std::string& Name() const { return BareName; }
  // "FUNC_" + name for a FUNCTION, the name for a SUBROUTINE.
  std::string EntryName() const;
  // Every statement read, each preceded by CR LF.
  const std::string& StatementEcho() const { return statementEcho_; }
  const std::string& ErrorStatement() const { return errorStatement_; }
  // The export block with its markers, lines ending with LF.
  std::string Block() const;

 private:
  enum class Step { Continue, Finish, Error };

  Step HeaderBranch(std::string_view header);
  Step DeclarationBranch(std::string_view statement);
  void ReadOn(StatementReader& reader, std::string_view routineText);
  bool LookAtBodyStatement(std::string_view statement, bool callsCount);
  bool NeedsRestOfRoutine() const;
  void ApplyExternalAndDimension(std::string_view statement);
  void NoteUses(std::string_view statement);
  void MarkProcedure(std::string_view name);
  bool IsDimensioned(size_t index) const;
  void TakeDoubleColonForm(std::string_view& text);
  void TypeArgument(std::string_view name, std::string_view keyword, std::string_view keywordSuffix,
                    std::string_view itemSuffix, std::string_view lengthAfter, std::string_view dimensionAttribute);
  const std::string& ResultName() const { return resultName_.empty() ? BareName : resultName_; }
  void TakeResultClause(std::string& rest);
  bool ResolveResultKind();
  bool ResultUntyped() const;

  RoutineContext context_;
  std::string BareName;
  const bool nameFromHeader_;
  const SourceForm form_;
  KindScope kinds_;
  std::string statementEcho_;
  std::string errorStatement_;
  std::string header_;      // the header as the reader yielded it
  std::string resultName_;  // of a RESULT clause
  bool kindUnresolved_ = false;
  int64_t HeaderPos = 0;
  int Countdown = 0;
  std::string keyword_, keywordSuffix_, dimension_;
  ImplicitTypes implicitTypes_;
  std::vector<std::string> dimensions_;  // by argument: the bracket of a DIMENSION statement
  std::vector<bool> calledWithBracket_;  // by argument: stood before "(" in the routine
  bool routineEnded_ = false;
};

// "RECURSIVE SUBROUTINE", "PURE REAL(8) FUNCTION", "REAL(8) ELEMENTAL FUNCTION": the
// prefixes go, wherever they stand before SUBROUTINE or FUNCTION.
std::string WithoutPrefixes(const std::string& header);

}  // namespace brimtal
