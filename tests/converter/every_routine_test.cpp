// Files of several routines with --all-routines: a block at the head of each routine's part
// of the file, every routine declared in the order of the file, and what is not exported.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "converter/conversion_run.h"
#include "helpers/memory_source_store.h"

namespace brimtal {
namespace {

using testing::MemorySourceStore;
using testing::RecordingHost;

RunOptions AllRoutines() {
  RunOptions options;
  options.allRoutines = true;
  return options;
}

// One run over "src/*" with every routine exported.
struct EveryRoutineRun {
  // The store outlives each call of Run while the conversion run inside is new, so a second Run
  // sees nothing of the first but the files it wrote.
  MemorySourceStore store;
  RecordingHost host;
  std::string result;

  std::string Run(const std::string& pattern = "src/*") {
    // Only the error lines start afresh. store.rewrites adds up over all calls, so 1 after two
    // runs means the second wrote nothing.
    host.errorLines.clear();
    ConversionRun run(store, host, AllRoutines());
    result = run.RunToText(pattern);
    return result;
  }
  // The routines the result text declares, in order ("A", "FUNC_B").
  std::vector<std::string> Declared() const {
    std::vector<std::string> names;
    // Only the interface part is searched, so a procedure written again under implementation is
    // not counted twice.
    const std::string interface = result.substr(0, result.find("\r\nimplementation\r\n"));
    // The } ends the comment that quotes the Fortran source, and the declaration follows on the
    // next line. A procedure without such a comment right before it is not listed.
    const std::regex declaration("\\}\r\nprocedure ([A-Z0-9_]+)\\(");
    for (auto it = std::sregex_iterator(interface.begin(), interface.end(), declaration); it != std::sregex_iterator();
         ++it)
      names.push_back((*it)[1]);
    return names;
  }
};

// The text less every block a run wrote.
std::string WithoutBlocks(std::string text, const std::string& start = "c<ajout VORK>\n",
                          const std::string& end = "c<fin ajout VORK>\n") {
  // Each start marker must have an end marker after it. AStartMarkerLeftAloneStaysWithTheText has
  // one that does not, so it takes its blocks out by name.
  for (size_t at; (at = text.find(start)) != std::string::npos;) text.erase(at, text.find(end, at) + end.size() - at);
  return text;
}

// The comment line belongs to the routine's part of the file, so the block goes above the comment
// rather than between it and the header.
const std::string kA =
    "*     A first subroutine\n"
    "      SUBROUTINE A(N, X)\n"
    "      INTEGER N\n"
    "      DOUBLE PRECISION X(N)\n"
    "      X(1) = N\n"
    "      END\n";
// K has no declaration and gets INTEGER by Fortran's implicit rule, which the wrapper has to spell
// out. The part begins with the blank line, right after the END before it.
const std::string kB =
    "\n"
    "*     A function that is not first\n"
    "      DOUBLE PRECISION FUNCTION B(X, K)\n"
    "      DOUBLE PRECISION X(*)\n"
    "      B = X(K)\n"
    "      END\n";
// BLOCK DATA has nothing to call, so it gets neither a block nor an error line, and its text stays
// between its neighbours.
const std::string kData =
    "      BLOCK DATA INIT\n"
    "      COMMON /C/ M\n"
    "      DATA M /1/\n"
    "      END\n";
const std::string kC =
    "      SUBROUTINE C(S)\n"
    "      CHARACTER*(*) S\n"
    "      S = 'C'\n"
    "      END\n";
// No Pascal type matches REAL*16, so this routine gives an error line and stays without a block.
const std::string kQuad =
    "      SUBROUTINE Q(X)\n"
    "      REAL*16 X\n"
    "      X = 0\n"
    "      END\n";
const std::string kE =
    "      INTEGER FUNCTION E()\n"
    "      E = 1\n"
    "      END\n";

TEST(EveryRoutine, EachRoutineGetsItsBlockAtTheHeadOfItsPart) {
  EveryRoutineRun run;
  const std::string original = kA + kB + kData + kC + kQuad + kE + "C the end\n";
  run.store.files["src/family.f"] = original;
  run.Run();

  // A subroutine needs only the export directive. A function gets a wrapper subroutine besides,
  // which hands the result back through RESULT_, its first argument.
  const std::string blockA = "c<ajout VORK>\ncDEC$ ATTRIBUTES  DLLEXPORT :: A\nc<fin ajout VORK>\n";
  const std::string blockB =
      "c<ajout VORK>\n"
      "cDEC$ ATTRIBUTES  DLLEXPORT :: FUNC_B\n"
      "      SUBROUTINE FUNC_B(RESULT_,X,K)\n"
      "      DOUBLEPRECISION RESULT_\n"
      "      DOUBLE PRECISION X(*)\n"
      "      INTEGER K\n"
      "      DOUBLEPRECISION B\n"
      "      EXTERNAL B\n"
      "      RESULT_ = B(X,K)\n"
      "      END\n"
      "c<fin ajout VORK>\n";
  const std::string blockC = "c<ajout VORK>\ncDEC$ ATTRIBUTES  DLLEXPORT :: C\nc<fin ajout VORK>\n";
  const std::string blockE =
      "c<ajout VORK>\n"
      "cDEC$ ATTRIBUTES  DLLEXPORT :: FUNC_E\n"
      "      SUBROUTINE FUNC_E(RESULT_)\n"
      "      INTEGER RESULT_\n"
      "      INTEGER E\n"
      "      EXTERNAL E\n"
      "      RESULT_ = E()\n"
      "      END\n"
      "c<fin ajout VORK>\n";
  EXPECT_EQ(run.store.files["src/family.f"],
            blockA + kA + blockB + kB + kData + blockC + kC + kQuad + blockE + kE + "C the end\n");
  EXPECT_EQ(run.Declared(), (std::vector<std::string>{"A", "FUNC_B", "C", "FUNC_E"}));
  // The routine whose type Pascal cannot declare, alone, with its reason.
  EXPECT_EQ(run.host.errorLines, (std::vector<std::string>{"src/family.f : Q non export\xE9" "e : type xxx pour X"}));
  EXPECT_EQ(run.result.find("xxx"), std::string::npos);

  // A second run changes nothing, and taking the blocks out gives the original back.
  const std::string rewritten = run.store.files["src/family.f"];
  const std::string firstResult = run.result;
  run.Run();
  EXPECT_EQ(run.store.rewrites, 1);
  EXPECT_EQ(run.store.files["src/family.f"], rewritten);
  EXPECT_EQ(run.result, firstResult);
  EXPECT_EQ(WithoutBlocks(rewritten), original);
}

TEST(EveryRoutine, CrLfFilesKeepTheirLineEnds) {
  EveryRoutineRun run;
  const std::string original =
      "      SUBROUTINE P(N)\r\n      INTEGER N\r\n      END\r\n"
      "      LOGICAL FUNCTION T(N)\r\n      INTEGER N\r\n      T = N .GT. 0\r\n      END\r\n";
  run.store.files["src/crlf.f"] = original;
  run.Run();
  const std::string& file = run.store.files["src/crlf.f"];
  EXPECT_EQ(WithoutBlocks(file), original);
  // The block keeps LF line ends even in a CR LF file. Its markers are searched for in that form,
  // so a second run finds and replaces it.
  EXPECT_NE(file.find("      END\r\nc<ajout VORK>\ncDEC$ ATTRIBUTES  DLLEXPORT :: FUNC_T\n"), std::string::npos);
  EXPECT_EQ(run.Declared(), (std::vector<std::string>{"P", "FUNC_T"}));
  run.Run();
  EXPECT_EQ(run.store.rewrites, 1);
}

TEST(EveryRoutine, FreeFormFileOfTwoRoutines) {
  EveryRoutineRun run;
  const std::string first = "subroutine axpy(n, a, x)\n  integer :: n\n  real(8) :: a, x(n)\n  x = a * x\nend subroutine axpy\n";
  const std::string second = "\n! the norm\nreal(8) function norm(n, x)\n  integer :: n\n  real(8) :: x(n)\n  norm = sum(x)\nend function\n";
  run.store.files["src/lib.f90"] = first + second;
  run.Run();
  // In free form the markers and the directive begin with !, while the wrapper's lines still start
  // with six blanks and the kind stays as written in REAL(8). The second block stands above the
  // blank line and the comment that precede the function.
  EXPECT_EQ(run.store.files["src/lib.f90"],
            "!<ajout VORK>\n!DEC$ ATTRIBUTES  DLLEXPORT :: AXPY\n!<fin ajout VORK>\n" + first +
                "!<ajout VORK>\n!DEC$ ATTRIBUTES  DLLEXPORT :: FUNC_NORM\n"
                "      SUBROUTINE FUNC_NORM(RESULT_,N,X)\n      REAL(8) RESULT_\n      INTEGER N\n      REAL(8) X(N)\n"
                "      REAL(8) NORM\n      EXTERNAL NORM\n      RESULT_ = NORM(N,X)\n      END\n!<fin ajout VORK>\n" +
                second);
  EXPECT_EQ(run.Declared(), (std::vector<std::string>{"AXPY", "FUNC_NORM"}));
  EXPECT_TRUE(run.host.errorLines.empty());
}

TEST(EveryRoutine, AKindThatCannotBeWorkedOutLeavesThatRoutineAlone) {
  EveryRoutineRun run;
  // wq is given nowhere, so the size of the result and of x is unknown. In g the kind is a
  // constant, kind(1.d0), which makes x a double.
  const std::string unknown = "real(wq) function f(x)\n  real(wq) :: x\n  f = x\nend function\n";
  const std::string known = "subroutine g(x)\n  integer, parameter :: wp = kind(1.d0)\n  real(wp) :: x\nend subroutine\n";
  run.store.files["src/kinds.f90"] = unknown + known;
  run.Run();
  EXPECT_EQ(run.host.errorLines, (std::vector<std::string>{"src/kinds.f90 : REAL(WQ) :: X"}));
  EXPECT_EQ(run.Declared(), (std::vector<std::string>{"G"}));
  EXPECT_NE(run.result.find("procedure G(var X:double);"), std::string::npos);
  EXPECT_EQ(run.store.files["src/kinds.f90"],
            unknown + "!<ajout VORK>\n!DEC$ ATTRIBUTES  DLLEXPORT :: G\n!<fin ajout VORK>\n" + known);
}

TEST(EveryRoutine, AMainProgramLeavesItsFileAsItIs) {
  EveryRoutineRun run;
  // A test driver without a PROGRAM statement, and one with it after a routine.
  const std::string driver = "      X = 2\n      CALL A(1, X)\n      END\n" + kA;
  const std::string named = kA + "      PROGRAM MAIN\n      CALL A(1, Y)\n      END\n";
  run.store.files["src/driver.f"] = driver;
  run.store.files["src/named.f"] = named;
  run.Run();
  // The routine kA in each file could be exported by itself, but one main program keeps the whole
  // file as it is. The error line quotes the first statement of that program, X = 2 or PROGRAM
  // MAIN.
  EXPECT_EQ(run.store.files["src/driver.f"], driver);
  EXPECT_EQ(run.store.files["src/named.f"], named);
  EXPECT_EQ(run.store.rewrites, 0);
  EXPECT_TRUE(run.Declared().empty());
  EXPECT_EQ(run.host.errorLines,
            (std::vector<std::string>{"src/driver.f : programme principal, fichier non modifi\xE9 : X = 2",
                                      "src/named.f : programme principal, fichier non modifi\xE9 : PROGRAM MAIN"}));
}

TEST(EveryRoutine, ANameIsExportedOnce) {
  EveryRoutineRun run;
  run.store.files["src/a1.f"] = kA + kE;
  run.store.files["src/a2.f"] = kE + kA + kC;
  run.Run();
  // a1.f is taken first, so its A and E win and a2.f adds only C. Two exports of one name in one
  // library would clash.
  EXPECT_EQ(run.Declared(), (std::vector<std::string>{"A", "FUNC_E", "C"}));
  // The literals are split after \xE9 because a hex escape runs on over any hex digit, and the e
  // that follows is one.
  EXPECT_EQ(run.host.errorLines,
            (std::vector<std::string>{"src/a2.f : E non export\xE9" "e : E d\xE9j\xE0 export\xE9" "e par src/a1.f",
                                      "src/a2.f : A non export\xE9" "e : A d\xE9j\xE0 export\xE9" "e par src/a1.f"}));
  // Only the routine that is exported gets a block.
  EXPECT_EQ(run.store.files["src/a2.f"], kE + kA + "c<ajout VORK>\ncDEC$ ATTRIBUTES  DLLEXPORT :: C\nc<fin ajout VORK>\n" + kC);
  // A SUBROUTINE that bears a function's wrapper name is no second wrapper.
  run.store.files["src/wrap.f"] = "      SUBROUTINE FUNC_E(R)\n      END\n";
  run.Run();
  // The new run reports the two repeats of a2.f again, so only the last line is compared. Function
  // E is exported as FUNC_E, which is why a subroutine of that name is refused.
  EXPECT_EQ(run.host.errorLines.back(), "src/wrap.f : FUNC_E non export\xE9" "e : FUNC_E d\xE9j\xE0 export\xE9" "e par src/a1.f");
}

TEST(EveryRoutine, AnOldBlockTurnedIntoCrLfIsNoRoutine) {
  EveryRoutineRun run;
  // A function's file converted once, then saved by an editor with CR LF line ends.
  run.store.files["src/e.f"] = kE;
  run.Run();
  std::string crlf;
  for (char c : run.store.files["src/e.f"]) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  run.store.files["src/e.f"] = crlf;
  run.Run();
  // With CR LF the markers no longer match, so the old block stays in the text. The run reports it
  // and does not put another on top, which would define FUNC_E twice.
  EXPECT_EQ(run.store.files["src/e.f"], crlf);
  EXPECT_TRUE(run.Declared().empty());
  EXPECT_EQ(run.result.find("FUNC_FUNC_E"), std::string::npos);
  EXPECT_EQ(run.host.errorLines,
            (std::vector<std::string>{"src/e.f : ancien bloc aux fins de ligne CR LF, \xE0 retirer du fichier",
                                      "src/e.f : E non export\xE9" "e : FUNC_E d\xE9j\xE0 export\xE9" "e par src/e.f"}));
}

TEST(EveryRoutine, EntriesModulesAndUnreadableHeaders) {
  EveryRoutineRun run;
  // The ENTRY is not exported but its routine S is, and the RECURSIVE header costs only its own
  // part: kC after it is exported as usual.
  const std::string entry = "      SUBROUTINE S(X)\n      X = 1\n      RETURN\n      ENTRY T(X)\n      X = 2\n      END\n";
  const std::string recursive = "      RECURSIVE SUBROUTINE R(N)\n      END\n";
  run.store.files["src/entry.f"] = entry + recursive + kC;
  run.store.files["src/mod.f90"] = "module m\n  integer, parameter :: wp = 8\nend module m\n";
  run.Run();
  EXPECT_EQ(run.Declared(), (std::vector<std::string>{"S", "C"}));
  EXPECT_EQ(run.host.errorLines, (std::vector<std::string>{"src/entry.f : ENTRY T de S non export\xE9" "e",
                                                           "src/entry.f : RECURSIVE SUBROUTINE R(N)",
                                                           "src/mod.f90 : MODULE M"}));
  EXPECT_EQ(run.store.files["src/mod.f90"], "module m\n  integer, parameter :: wp = 8\nend module m\n");
}

TEST(EveryRoutine, AStartMarkerLeftAloneStaysWithTheText) {
  EveryRoutineRun run;
  // Half a block cut by hand: its start marker is the file's own text from now on.
  const std::string original = kA + "c<ajout VORK>\n" + kC + kE;
  run.store.files["src/cut.f"] = original;
  run.Run();
  const std::string rewritten = run.store.files["src/cut.f"];
  EXPECT_EQ(run.Declared(), (std::vector<std::string>{"A", "C", "FUNC_E"}));
  run.Run();
  // The lone marker now has the end marker of FUNC_E's block further down. Taking the two as a
  // pair would throw away kC, so the text must come through the second run unchanged.
  EXPECT_EQ(run.store.files["src/cut.f"], rewritten);
  EXPECT_EQ(run.store.rewrites, 1);
  EXPECT_EQ(run.Declared(), (std::vector<std::string>{"A", "C", "FUNC_E"}));
  std::string back = rewritten;
  for (const char* name : {"A", "C"}) {
    const std::string block = "c<ajout VORK>\ncDEC$ ATTRIBUTES  DLLEXPORT :: " + std::string(name) + "\nc<fin ajout VORK>\n";
    back.erase(back.find(block), block.size());
  }
  // FUNC_E's block is the last, so rfind gives its end marker; 18 is the length of that marker
  // with its line end.
  back.erase(back.find("c<ajout VORK>\ncDEC$ ATTRIBUTES  DLLEXPORT :: FUNC_E"),
             back.rfind("c<fin ajout VORK>\n") + 18 - back.find("c<ajout VORK>\ncDEC$ ATTRIBUTES  DLLEXPORT :: FUNC_E"));
  EXPECT_EQ(back, original);
}

TEST(EveryRoutine, MarkersLeftInTheTextLeaveTheFileAsItIs) {
  EveryRoutineRun run;
  // A start marker left alone, then a whole block, then an end marker left alone: once the
  // block is out, the next run would take all between the two for a block and lose kC.
  const std::string block = "c<ajout VORK>\ncDEC$ ATTRIBUTES  DLLEXPORT :: C\nc<fin ajout VORK>\n";
  const std::string halves = kA + "c<ajout VORK>\n" + block + kC + "c<fin ajout VORK>\n" + kE;
  run.store.files["src/halves.f"] = halves;
  // An end marker alone, with no start marker before it, is harmless text.
  const std::string endOnly = kA + "c<fin ajout VORK>\n" + kC;
  run.store.files["src/end.f"] = endOnly;
  run.Run();
  EXPECT_EQ(run.store.files["src/halves.f"], halves);
  // Both routines come from end.f and none from halves.f: a file with unpaired markers is neither
  // changed nor declared.
  EXPECT_EQ(run.Declared(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(run.host.errorLines,
            (std::vector<std::string>{"src/halves.f : marqueurs de bloc d\xE9pareill\xE9s, fichier non modifi\xE9"}));
  const std::string rewritten = run.store.files["src/end.f"];
  run.Run();
  // The lone end marker now follows the block of A, which has its own end marker before it, so the
  // second run still cuts each block at the right place.
  EXPECT_EQ(run.store.files["src/end.f"], rewritten);
  EXPECT_NE(rewritten.find(kC), std::string::npos);
}

TEST(EveryRoutine, WithoutTheOptionAFileHoldsOneRoutineNamedAsTheFile) {
  MemorySourceStore store;
  RecordingHost host;
  store.files["src/a.f"] = kA + kE;
  ConversionRun run(store, host);
  const std::string result = run.RunToText("src/*");
  // Only A, the name of the file, is looked for; the function after it stays as plain text,
  // without a block or a declaration.
  EXPECT_EQ(store.files["src/a.f"], "c<ajout VORK>\ncDEC$ ATTRIBUTES  DLLEXPORT :: A\nc<fin ajout VORK>\n" + kA + kE);
  EXPECT_EQ(result.find("FUNC_E"), std::string::npos);
}

}  // namespace
}  // namespace brimtal
