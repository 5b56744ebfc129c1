// Which arguments of a run's routines are inputs, over the calls between the routines.
#include "converter/fortran/run_inputs.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace brimtal {
namespace {

// A run written in short: each routine's arguments ("N", "N:in" documented input, "N:out"
// documented output, "N:IN" declared INTENT(IN), "N=" assigned, "N*" handed to a dummy
// procedure, "F()" a dummy procedure) and its passings ("N>P#0").
struct ShortRoutine {
  std::string name;
  std::vector<std::string> arguments;
  std::vector<std::string> passings;
  bool isFunction = false;
};

// The settled intents in short: "N" for an input, "N:var", "N:out", "N:var=" for a documented
// input its routine assigns, "N:var>P" for one handed to P.
std::map<std::string, std::vector<std::string>> Settle(const std::vector<ShortRoutine>& routines) {
  std::vector<RoutineReading> readings(routines.size());
  for (size_t r = 0; r < routines.size(); ++r) {
    if (routines[r].isFunction) readings[r].arguments.push_back({readings[r].Keep("RESULT_")});
    for (std::string text : routines[r].arguments) {
      ArgumentReading& argument = readings[r].arguments.emplace_back();
      if (text.ends_with("()")) {
        argument.procedure = true;
        text.resize(text.size() - 2);
      }
      if (text.ends_with("=")) argument.assigned = true;
      if (text.ends_with("*")) argument.toDummyProcedure = true;
      if (argument.assigned || argument.toDummyProcedure) text.pop_back();
      const size_t colon = text.find(':');
      const std::string marker = colon == std::string::npos ? "" : text.substr(colon + 1);
      if (marker == "in") argument.documented = ArgIntent::In;
      if (marker == "out") argument.documented = ArgIntent::Out;
      if (marker == "IN") argument.declared = ArgIntent::In;
      argument.name = readings[r].Keep(text.substr(0, colon));
    }
    for (const std::string& text : routines[r].passings) {
      RoutineReading::Passing& passing = readings[r].passings.emplace_back();
      const size_t arrow = text.find('>'), mark = text.find_first_of("#=");
      for (size_t k = 0; k < readings[r].arguments.size(); ++k)
        if (readings[r].Text(readings[r].arguments[k].name) == text.substr(0, arrow)) passing.argument = static_cast<uint32_t>(k);
      passing.procedure = readings[r].Keep(text.substr(arrow + 1, mark - arrow - 1));
      if (text[mark] == '#')
        passing.position = static_cast<uint32_t>(std::stoul(text.substr(mark + 1)));
      else
        passing.keyword = readings[r].Keep(text.substr(mark + 1));
    }
  }
  std::vector<RunRoutine> run;
  for (size_t r = 0; r < routines.size(); ++r) run.push_back({routines[r].name, routines[r].isFunction, &readings[r]});
  const SettledRun settled = SettleInputs(run);
  std::map<std::string, std::vector<std::string>> result;
  for (size_t r = 0; r < routines.size(); ++r) {
    result[routines[r].name];
    for (size_t k = routines[r].isFunction ? 1 : 0; k < settled.Count(r); ++k) {
      if (readings[r].arguments[k].procedure) continue;
      const SettledArgument& argument = settled.At(r, k);
      std::string text(readings[r].Text(readings[r].arguments[k].name));
      if (argument.intent == ArgIntent::Out) text += ":out";
      if (argument.intent != ArgIntent::In && argument.intent != ArgIntent::Out) text += ":var";
      if (argument.assignedInput) text += "=";
      if (!argument.passedTo.empty()) text.append(">").append(argument.passedTo);
      result[routines[r].name].push_back(text);
    }
  }
  return result;
}

using Expected = std::map<std::string, std::vector<std::string>>;

TEST(RunInputs, UndescribedArgumentsFromTheCode) {
  // Handed on to an input, to an argument that is none, outside the run, to a dummy procedure.
  EXPECT_EQ(Settle({{"S", {"N", "M", "K", "L", "J*", "F()"}, {"N>P#0", "M>P#1", "K>OUTSIDE#0", "L>P#5"}},
                    {"P", {"A", "B="}, {}}}),
            (Expected{{"S", {"N", "M:var", "K:var", "L:var", "J:var"}}, {"P", {"A", "B:var"}}}));
  // Through a chain of calls, and a FUNCTION's arguments after its result.
  EXPECT_EQ(Settle({{"S", {"N", "M"}, {"N>Q#0", "M>G#1"}},
                    {"Q", {"A"}, {"A>R#0"}},
                    {"R", {"B="}, {}},
                    {"G", {"X", "Y"}, {}, true}}),
            (Expected{{"S", {"N:var", "M"}}, {"Q", {"A:var"}}, {"R", {"B:var"}}, {"G", {"X", "Y"}}}));
  // Keyword arguments match by name.
  EXPECT_EQ(Settle({{"S", {"N", "M"}, {"N>P=B", "M>P=A"}}, {"P", {"A", "B="}, {}}}),
            (Expected{{"S", {"N:var", "M"}}, {"P", {"A", "B:var"}}}));
}

TEST(RunInputs, RecursionKeepsWhatNoRoutineChanges) {
  // Routines that call each other, and themselves, hand N around without changing it; M is
  // changed by one of them, which makes it no input in every one.
  EXPECT_EQ(Settle({{"A", {"N", "M"}, {"N>B#0", "M>B#1", "N>A#0"}},
                    {"B", {"N", "M"}, {"N>C#0", "M>C#1"}},
                    {"C", {"N", "M="}, {"N>A#0", "M>A#1"}}}),
            (Expected{{"A", {"N", "M:var"}}, {"B", {"N", "M:var"}}, {"C", {"N", "M:var"}}}));
}

TEST(RunInputs, DocumentationAndIntentAttributes) {
  // A documented input handed to a routine of the run whose argument is no input is one no
  // more; outside the run, or to a dummy procedure, the documentation holds; a written
  // INTENT(IN) holds whatever the routine does.
  EXPECT_EQ(Settle({{"S", {"A:in", "B:in", "C:in*", "D:in=", "E:IN", "G:out"}, {"A>P#0", "B>OUTSIDE#0", "E>P#0"}},
                    {"P", {"X="}, {}}}),
            (Expected{{"S", {"A:var>P", "B", "C", "D:var=", "E", "G:out"}}, {"P", {"X:var"}}}));
  // Through a documented input that is handed on to an argument that is none.
  EXPECT_EQ(Settle({{"S", {"N"}, {"N>P#0"}}, {"P", {"A:in"}, {"A>Q#0"}}, {"Q", {"B:out"}, {}}}),
            (Expected{{"S", {"N:var"}}, {"P", {"A:var>Q"}}, {"Q", {"B:out"}}}));
  // Handed to more arguments than the routine has, or to its dummy procedure.
  EXPECT_EQ(Settle({{"S", {"N", "M:in"}, {"N>P#1", "M>P#0"}}, {"P", {"F()"}, {}}}),
            (Expected{{"S", {"N:var", "M:var>P"}}, {"P", {}}}));
}

}  // namespace
}  // namespace brimtal
