#include "converter/fortran/run_inputs.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace brimtal {

namespace {

enum class State : unsigned char { Input, Candidate, NotInput };

// An argument (the caller's) that stays an input only while the argument it is handed to, the
// target, is one; the routine called names it on standard error.
struct Dependent {
  uint32_t target, routine, argument, callee;
};

// Routine names are short: a hash of one step a byte costs less than the library's there.
struct NameHash {
  size_t operator()(std::string_view name) const {
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return static_cast<size_t>(hash);
  }
};

}  // namespace

ReadingName RoutineReading::Keep(std::string_view name) {
  const ReadingName kept{static_cast<uint32_t>(names.size()), static_cast<uint32_t>(name.size())};
  names.append(name);
  return kept;
}

SettledRun SettleInputs(const std::vector<RunRoutine>& routines) {
  // Every argument of the run is a node, numbered routine after routine.
  SettledRun run;
  std::vector<size_t>& first = run.first;
  first.assign(routines.size() + 1, 0);
  for (size_t r = 0; r < routines.size(); ++r) first[r + 1] = first[r] + routines[r].reading->arguments.size();
  std::unordered_map<std::string_view, size_t, NameHash> byName;
  byName.reserve(routines.size());
  for (size_t r = 0; r < routines.size(); ++r) byName.emplace(routines[r].name, r);

  std::vector<State> states(first.back(), State::NotInput);
  std::vector<bool> documented(first.back(), false);
  run.arguments.resize(first.back());
  for (size_t r = 0; r < routines.size(); ++r) {
    const RoutineReading& reading = *routines[r].reading;
    for (size_t k = 0; k < reading.arguments.size(); ++k) {
      const ArgumentReading& argument = reading.arguments[k];
      const size_t node = first[r] + k;
      SettledArgument& result = run.arguments[node];
      const bool resultEntry = routines[r].isFunction && k == 0;
      if (resultEntry || argument.procedure) continue;
      if (argument.declared != ArgIntent::Unknown) {
        result.intent = argument.declared;
        if (argument.declared == ArgIntent::In) states[node] = State::Input;
        continue;
      }
      if (argument.documented != ArgIntent::Unknown && argument.documented != ArgIntent::In) {
        result.intent = argument.documented;
        continue;
      }
      documented[node] = argument.documented == ArgIntent::In;
      if (argument.assigned) {
        result.assignedInput = documented[node];
        result.intent = documented[node] ? ArgIntent::InOut : ArgIntent::Unknown;
        continue;
      }
      // The caller's procedure may write what it is handed; only the documentation says more.
      if (argument.toDummyProcedure && !documented[node]) continue;
      states[node] = State::Candidate;
    }
  }

  // A caller's argument depends on the argument it is handed to; one handed to a procedure
  // outside the run, or to no argument of the routine called, is no input unless documented.
  std::vector<Dependent> dependents;
  {
    // At most one for each passing: room for them all at once, no copies as it grows.
    size_t passings = 0;
    for (const RunRoutine& routine : routines) passings += routine.reading->passings.size();
    dependents.reserve(passings);
  }
  std::vector<size_t> pending;
  const auto drop = [&](size_t r, size_t k, std::string_view procedure) {
    const size_t node = first[r] + k;
    if (states[node] != State::Candidate) return;
    states[node] = State::NotInput;
    if (documented[node]) run.arguments[node].passedTo = procedure;
    pending.push_back(node);
  };
  // The passings of one call stand one after another: its procedure is looked up once.
  std::string_view lookedUp;
  auto callee = byName.end();
  bool lookedAtAny = false;
  for (size_t r = 0; r < routines.size(); ++r) {
    const RoutineReading& reading = *routines[r].reading;
    for (const RoutineReading::Passing& passing : reading.passings) {
      const size_t node = first[r] + passing.argument;
      if (passing.argument >= reading.arguments.size() || states[node] != State::Candidate) continue;
      const std::string_view procedure = reading.Text(passing.procedure);
      if (!lookedAtAny || procedure != lookedUp) {
        callee = byName.find(procedure);
        lookedUp = procedure;
        lookedAtAny = true;
      }
      if (callee == byName.end()) {
        if (!documented[node]) drop(r, passing.argument, procedure);
        continue;
      }
      const RunRoutine& called = routines[callee->second];
      const std::vector<ArgumentReading>& arguments = called.reading->arguments;
      size_t target = passing.position + (called.isFunction ? 1 : 0);
      if (passing.keyword.size != 0) {
        const std::string_view keyword = reading.Text(passing.keyword);
        target = arguments.size();
        for (size_t k = called.isFunction ? 1 : 0; k < arguments.size(); ++k)
          if (called.reading->Text(arguments[k].name) == keyword) target = k;
      }
      if (target >= arguments.size() || arguments[target].procedure) {
        drop(r, passing.argument, procedure);
        continue;
      }
      const size_t targetNode = first[callee->second] + target;
      if (states[targetNode] == State::NotInput)
        drop(r, passing.argument, procedure);
      else if (states[targetNode] == State::Candidate)
        dependents.push_back({static_cast<uint32_t>(targetNode), static_cast<uint32_t>(r), passing.argument,
                              static_cast<uint32_t>(callee->second)});
    }
  }
  // By target, each target's in the order they were found: a list through the dependents,
  // linked from the last one back, rather than a sorted copy of them all.
  constexpr uint32_t kNone = UINT32_MAX;
  std::vector<uint32_t> firstDependent(first.back(), kNone);
  std::vector<uint32_t> nextDependent(dependents.size());
  for (size_t d = dependents.size(); d-- > 0;) {
    nextDependent[d] = firstDependent[dependents[d].target];
    firstDependent[dependents[d].target] = static_cast<uint32_t>(d);
  }

  // What is no input makes no input of what is handed to it, as far as that goes.
  for (size_t node = 0; node < states.size(); ++node)
    if (states[node] == State::NotInput && firstDependent[node] != kNone) pending.push_back(node);
  while (!pending.empty()) {
    const size_t node = pending.back();
    pending.pop_back();
    for (uint32_t d = firstDependent[node]; d != kNone; d = nextDependent[d])
      drop(dependents[d].routine, dependents[d].argument, routines[dependents[d].callee].name);
  }

  for (size_t node = 0; node < states.size(); ++node) {
    SettledArgument& result = run.arguments[node];
    if (states[node] == State::Candidate || states[node] == State::Input)
      result.intent = ArgIntent::In;
    else if (documented[node] && result.intent == ArgIntent::Unknown)
      result.intent = ArgIntent::InOut;
  }
  return run;
}

}  // namespace brimtal
