// The whole unit made of a run: its type section, and routines that would not compile left
// out with a comment at their place.
#include "converter/pascal/pascal_unit.h"

#include <gtest/gtest.h>

#include "converter/conversion_run.h"
#include "helpers/memory_source_store.h"

namespace brimtal {
namespace {

using testing::MemorySourceStore;
using testing::RecordingHost;

// A routine of a crafted run: its interface text is "<entry>\r\n", its implementation
// text "impl <entry>\r\n".
struct CraftedRun {
  // Both texts start with their heading, so offsets count from it: the first routine added begins
  // at 11 in the interface text and at 16 in the implementation text.
  std::string interfaceText = "interface\r\n", implementationText = "implementation\r\n";
  std::vector<UnitRoutine> routines;

  // Each range is taken by reading the text's size before and after the append, so ranges are
  // half-open, adjoin one another and follow the order of the calls. Add("A", ...) on a new run
  // gives 11 to 14 in the interface text and 16 to 24 in the implementation text.
  void Add(const std::string& entry, std::vector<UnitRoutine::Parameter> parameters) {
    UnitRoutine& routine = routines.emplace_back();
    routine.entryName = entry;
    routine.fullPath = "src/" + entry + ".f";
    routine.parameters = std::move(parameters);
    routine.interfaceBegin = interfaceText.size();
    interfaceText += entry + "\r\n";
    routine.interfaceEnd = interfaceText.size();
    routine.implementationBegin = implementationText.size();
    implementationText += "impl " + entry + "\r\n";
    routine.implementationEnd = implementationText.size();
  }
  // The routines are handed over by address along with the two texts their offsets refer to, so
  // all three must come from the same run. The target defaults to the one where Boolean32 is not
  // accepted.
  PascalUnit Build(std::string_view arrayTypeList, OutputTarget target = OutputTarget::Default) const {
    return BuildPascalUnit({target, arrayTypeList, interfaceText, implementationText, &routines, "lapacklib.dll"});
  }
};

// Compares the unit byte for byte, which also fixes the order of the type section: the complex
// records, the character types by rising length (6, 8, 256, where a text sort would put 256
// first), then the arrays. An element type has to be declared before its array, as char8 is before
// arychar8.
TEST(PascalUnit, LayoutAndTypeSection) {
  CraftedRun run;
  run.Add("A", {{"N", "integer"}, {"NAME", "char6"}, {"S", "char256"}});
  run.Add("B", {{"C", "arychar8"}, {"X", "ary2double"}, {"F", "pointer"}, {"L", "Boolean32"}});
  // The list has a ";" before and after each name, the form TypeMapper builds. Arrays are declared
  // in list order, even those that no routine here uses, such as arydouble. Gnu is needed for the
  // Boolean32 parameter.
  const PascalUnit unit = run.Build(";arydouble;ary2double;arychar8;arychar;aryTDoubleComplex;", OutputTarget::Gnu);
  EXPECT_TRUE(unit.leftOut.empty());
  EXPECT_EQ(unit.Text("lapack"),
            "unit lapack;\r\n"
            "{$IFDEF FPC}{$MODE DELPHI}{$ENDIF}\r\n"
            "{$R-}\r\n"
            "\r\n"
            "interface\r\n"
            "\r\n"
            "type\r\n"
            "  TComplex = record re, im: single; end;\r\n"
            "  TDoubleComplex = record re, im: double; end;\r\n"
            "  char6 = array[1..6] of AnsiChar;\r\n"
            "  char8 = array[1..8] of AnsiChar;\r\n"
            "  char256 = array[1..256] of AnsiChar;\r\n"
            "  arydouble = array[0..0] of double;\r\n"
            "  ary2double = array[0..0, 0..0] of double;\r\n"
            "  arychar8 = array[0..0] of char8;\r\n"
            "  arychar = array[0..0] of AnsiChar;\r\n"
            "  aryTDoubleComplex = array[0..0] of TDoubleComplex;\r\n"
            "A\r\nB\r\n"
            "\r\n"
            "implementation\r\n"
            "impl A\r\nimpl B\r\n"
            "\r\nend.\r\n");
}

TEST(PascalUnit, RoutineThatWouldNotCompileIsLeftOutWithAComment) {
  struct Case {
    std::vector<UnitRoutine::Parameter> parameters;
    std::string reason;
  };
  // Each list holds one parameter that cannot be declared, sometimes after a good one, so the
  // reason must name the parameter at fault and not simply the first.
  const std::vector<Case> cases = {
      {{{"N", "integer"}, {"Q", "xxx"}}, "type xxx pour Q"},
      {{{"Q", "aryxxx"}}, "type aryxxx pour Q"},
      {{{"N", "integer???"}}, "type integer??? pour N"},
      {{{"N", "integer"}, {"X", ""}}, "sans type pour X"},
      {{{"X", "arysingle"}}, "type arysingle pour X"},  // an array type the list does not name
      {{{"X", "char0"}}, "type char0 pour X"},
      {{{"F", "Boolean32"}}, "type Boolean32 pour F"},  // the GNU target's, not the default one's
  };
  for (const Case& c : cases) {
    CraftedRun run;
    // Good routines on both sides show that cutting the bad one out by its offsets takes nothing
    // from its neighbours.
    run.Add("BEFORE", {{"N", "integer"}});
    run.Add("FUNC_BAD", c.parameters);
    run.Add("AFTER", {{"X", "arydouble"}});
    // aryxxx is in the list on purpose: being listed is not enough, since its element type xxx has
    // no declaration. arydouble is there for AFTER, which has to stay.
    const PascalUnit unit = run.Build(";arydouble;aryxxx;");
    const std::string text = unit.Text("u");
    EXPECT_NE(text.find("BEFORE\r\n{FUNC_BAD non repris : " + c.reason + "}\r\n\r\nAFTER\r\n"), std::string::npos)
        << c.reason << "\n"
        << text;
    // The implementation text gets no comment: the routines on either side simply close up.
    EXPECT_NE(text.find("implementation\r\nimpl BEFORE\r\nimpl AFTER\r\n"), std::string::npos) << c.reason;
    ASSERT_EQ(unit.leftOut.size(), 1u) << c.reason;
    // The entry reported to the caller adds the source path, which the comment inside the unit
    // does not carry.
    EXPECT_EQ(unit.leftOut[0], "FUNC_BAD non repris : " + c.reason + " (src/FUNC_BAD.f)");
    EXPECT_EQ(text.find("aryxxx ="), std::string::npos) << "an array of an undeclarable type";
  }
}

TEST(PascalUnit, MadeFromARunKeepsItsTextsAndItsDuplicateComments) {
  MemorySourceStore store;
  RecordingHost host;
  // The same routine stands in two folders. The patterns list blas first, so the copy in src
  // becomes the duplicate that is only mentioned in a comment.
  store.files["blas/xerbla.f"] = "      SUBROUTINE XERBLA(SRNAME)\n      CHARACTER*6 SRNAME\n      END\n";
  store.files["src/xerbla.f"] = store.files["blas/xerbla.f"];
  // REAL*16 maps to xxx, so both the function's result and Q (aryxxx) are undeclarable. One reason
  // is given, and it names RESULT_, the parameter that carries the result.
  store.files["src/qsum.f"] = "      REAL*16 FUNCTION QSUM(N, Q)\n      INTEGER N\n      REAL*16 Q(*)\n      END\n";
  store.files["src/dnrm.f"] =
      "      DOUBLE PRECISION FUNCTION DNRM(N, X)\n      INTEGER N\n"
      "      DOUBLE PRECISION X(N)\n      END\n";
  ConversionRun run(store, host);
  const std::string result = run.RunToText("blas/*.f\r\nsrc/*.f");
  const PascalUnit unit = BuildPascalUnit(run.PartsForUnit());
  const std::string text = unit.Text("lapack");

  ASSERT_EQ(unit.leftOut, std::vector<std::string>{"FUNC_QSUM non repris : type xxx pour RESULT_ (src/qsum.f)"});
  EXPECT_NE(text.find("{FUNC_QSUM non repris : type xxx pour RESULT_}\r\n\r\n"), std::string::npos);
  EXPECT_EQ(text.find("procedure FUNC_QSUM"), std::string::npos);
  // The implementation text names its procedures with a leading underscore, so this looks for
  // leftovers there, as the line before does for the interface.
  EXPECT_EQ(text.find("_FUNC_QSUM"), std::string::npos);
  EXPECT_NE(text.find("  char6 = array[1..6] of AnsiChar;\r\n  arydouble = array[0..0] of double;\r\n"), std::string::npos);
  EXPECT_EQ(text.find("aryxxx ="), std::string::npos);

  // Everything else is the result text's own: its interface text (the duplicate's comment
  // included) and its implementation text, less the routine left out.
  std::string expected = result.substr(result.find("interface\r\n") + 11);
  // The routine's interface part runs from the brace that opens its Fortran header to the blank
  // line after its Pascal declaration. The 4 added to the end takes in that blank line, which the
  // replacement text then supplies again.
  const size_t qsumInterface = expected.find("{\r\nREAL*16 FUNCTION QSUM");
  const size_t qsumInterfaceEnd = expected.find("\r\n\r\n", expected.find("procedure FUNC_QSUM")) + 4;
  expected.replace(qsumInterface, qsumInterfaceEnd - qsumInterface,
                   "{FUNC_QSUM non repris : type xxx pour RESULT_}\r\n\r\n");
  // The cut takes the line break before the procedure and ends after its first "end;" line, 6
  // being the length of "end;" with its line break.
  const size_t qsumImplementation = expected.find("\r\nprocedure _FUNC_QSUM");
  const size_t qsumImplementationEnd = expected.find("end;\r\n", qsumImplementation) + 6;
  expected.erase(qsumImplementation, qsumImplementationEnd - qsumImplementation);
  expected += "\r\nend.\r\n";
  // Makes sure the duplicate's comment is in the expected text, so that the comparison below
  // covers it. The literal is split because "c" is a hexadecimal digit and would otherwise be read
  // as part of the \xE9 escape.
  EXPECT_NE(expected.find("{XERBLA : d\xE9j\xE0 d\xE9"
                          "clar\xE9 ; src/xerbla.f non repris}"),
            std::string::npos);
  // The sizes are unsigned: without this stop, a unit shorter than the expected text would make
  // the subtraction below wrap round.
  ASSERT_GT(text.size(), expected.size());
  EXPECT_EQ(text.substr(text.size() - expected.size()), expected);
  // 38 is the length of this declaration with its line break. Finding it right before the common
  // tail shows that the type section ends there, with nothing between it and the routines.
  EXPECT_EQ(text.substr(text.size() - expected.size() - 38, 38), "  arydouble = array[0..0] of double;\r\n");
}

// The name is the last path component without its extension, after either kind of slash and with
// its letter case kept. An empty answer means that what remains cannot name a Pascal unit: it
// starts with a digit, holds a hyphen, is reserved or is empty.
TEST(PascalUnit, NameOfTheFile) {
  EXPECT_EQ(UnitNameOfPath("lapack.pas"), "lapack");
  EXPECT_EQ(UnitNameOfPath("out/Lapack_31.pas"), "Lapack_31");
  EXPECT_EQ(UnitNameOfPath("C:\\out\\lapack.pp"), "lapack");
  EXPECT_EQ(UnitNameOfPath("out/3lapack.pas"), "");
  EXPECT_EQ(UnitNameOfPath("my-lapack.pas"), "");
  EXPECT_EQ(UnitNameOfPath("unit.pas"), "");  // a reserved word
  EXPECT_EQ(UnitNameOfPath("out/.pas"), "");
}

}  // namespace
}  // namespace brimtal
