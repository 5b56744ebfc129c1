// Which arguments of a run's routines are inputs, once every routine is read: an argument
// that no INTENT and no documentation describes is an input when its routine gives it no
// value and hands it only to procedures that change nothing of it, which for a routine of the
// run depends on that routine's own arguments. The answer is the largest set of inputs that
// holds for every call at once, so that routines which call each other (recursion too) keep
// the arguments none of them changes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "converter/fortran/argument_intents.h"
#include "converter/fortran/argument_uses.h"

namespace brimtal {

// A name a routine's reading keeps: where it stands in the reading's names.
struct ReadingName {
  uint32_t at = 0, size = 0;
};

// What a routine's own text says of one of its arguments.
struct ArgumentReading {
  ReadingName name;                           // upper case, as the header writes it
  ArgIntent declared = ArgIntent::Unknown;    // an INTENT attribute or statement
  ArgIntent documented = ArgIntent::Unknown;  // its documentation
  bool procedure = false;
  bool assigned = false;          // its statements give it a value, whole or in part
  bool toDummyProcedure = false;  // handed to a procedure that the caller supplies
};

// Kept by the run for each of its routines until the run settles: its names are kept in one
// text, so that the readings of thousands of routines stay small.
struct RoutineReading {
  // An argument handed to a procedure (see ArgumentPassing).
  struct Passing {
    uint32_t argument = 0, position = 0;
    ReadingName procedure, keyword;  // keyword: empty for none
  };
  std::vector<ArgumentReading> arguments;  // by entry of the argument table (a FUNCTION's result first)
  std::vector<Passing> passings;
  std::string names;

  // Adds the name's text to the names.
  ReadingName Keep(std::string_view name);
  std::string_view Text(ReadingName name) const { return std::string_view(names).substr(name.at, name.size); }
};

// A routine of the run, under the name its callers use.
struct RunRoutine {
  std::string_view name;
  bool isFunction = false;  // its first argument is the result, which no caller hands over
  const RoutineReading* reading = nullptr;
};

struct SettledArgument {
  ArgIntent intent = ArgIntent::Unknown;  // In for an input; Unknown for an undescribed one that is not
  // A documented input that is not one: its routine gives it a value, or hands it to the
  // routine of the run named here, whose matching argument is no input (a view of the run's
  // names: of a routine, or of a reading).
  bool assignedInput = false;
  std::string_view passedTo;
};

// A run's arguments once settled, routine after routine.
struct SettledRun {
  std::vector<size_t> first;  // where each routine's arguments begin, and where the last ends
  std::vector<SettledArgument> arguments;

  size_t Count(size_t routine) const { return first[routine + 1] - first[routine]; }
  const SettledArgument& At(size_t routine, size_t entry) const { return arguments[first[routine] + entry]; }
};

// First that applies: an INTENT attribute; the documentation (an input given a value by its
// routine, or handed to a routine of the run whose matching argument is no input, is not
// one); for an argument neither describes, an input when its routine gives it no value and
// hands it to no dummy procedure, to no procedure outside the run, and only to arguments of
// the run's routines that are inputs. By routine, then by entry of its argument table.
SettledRun SettleInputs(const std::vector<RunRoutine>& routines);

}  // namespace brimtal
