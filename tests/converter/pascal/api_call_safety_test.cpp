// What the API unit does around each call: array lengths from the declarations and the
// documentation, checked before the call; XERBLA's record looked at after the routines that
// may reach it, only over a library built with the XERBLA that returns.
#include "converter/pascal/api_call_safety.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>

#include "converter/conversion_run.h"
#include "converter/pascal/pascal_api_unit.h"
#include "helpers/memory_source_store.h"
#include "helpers/temp_folder.h"
#include "support/text_utils.h"

namespace brimtal {
namespace {

using testing::MemorySourceStore;
using testing::RecordingHost;

// The extents as the unit writes their count, or why there is none.
std::string Count(std::string_view text) {
  // The Fortran names of the integer arguments, and their Pascal names.
  const std::vector<std::string> keys = {"N", "LDA", "LWORK", "INCX", "K", "TYPE"};
  // This list runs parallel to keys: the index found there picks the Pascal name here. TYPE is a
  // reserved word in Pascal, hence TYPE_.
  const std::vector<std::string> names = {"N", "LDA", "LWORK", "INCX", "K", "TYPE_"};
  // The reader knows no arguments itself. It asks this callback for each name and gets an index,
  // or npos for a name that may not size an array, which ends as OtherName.
  const ExtentReading reading = ReadExtents(text, [&](std::string_view name) -> size_t {
    for (size_t i = 0; i < keys.size(); ++i)
      if (SameTextAscii(name, keys[i])) return i;
    return std::string::npos;
  });
  switch (reading.failure) {
    case ExtentFailure::None: return CountExpression(reading.extents, names);
    case ExtentFailure::AssumedSize: return "assumed size";
    // The failed name comes back in upper case however the text spells it: "LDA, ka" gives KA.
    case ExtentFailure::OtherName: return "other name " + reading.failedName;
    case ExtentFailure::OtherText: return "other text";
  }
  // Each case above returns; this line gives the function a value on the path after the switch.
  return "";
}

TEST(ApiCallSafety, CountOfTheExtents) {
  struct Case {
    const char* extents;
    // Either the Pascal expression or one of the failure phrases that Count makes up.
    const char* count;
  };
  // Extents multiply from the left, while MAX with three arguments nests to the right. A range
  // counts both ends: for "-1:N" with N = 3, 3 - (-1) + 1 gives the 5 elements from -1 to 3. Nine
  // digits are taken as a literal and ten are refused. With several unusable extents the leftmost
  // one decides: "ka,*" reports KA, but "*,ka" reports the assumed size.
  const Case cases[] = {
      {"LDA,N", "__Times(__TCount(LDA), __TCount(N))"},
      {"12", "12"},
      {"LDA, N, 2", "__Times(__Times(__TCount(LDA), __TCount(N)), 2)"},
      {"MAX(1,LWORK)", "__Max(1, __TCount(LWORK))"},
      {"max( 1, n, 2*K )", "__Max(1, __Max(__TCount(N), 2 * __TCount(K)))"},
      {"min(N,K)", "__Min(__TCount(N), __TCount(K))"},
      {"N*(N+1)/2", "__Div(__TCount(N) * (__TCount(N) + 1), 2)"},
      {"( 1 + ( n - 1 )*abs( INCX ) )", "1 + (__TCount(N) - 1) * __Abs(__TCount(INCX))"},
      {"N - (K - 1) - 2", "__TCount(N) - (__TCount(K) - 1) - 2"},
      {"-1:N", "__TCount(N) - (-1) + 1"},
      {"0:LWORK-1, 2", "__Times(__TCount(LWORK) - 1 - 0 + 1, 2)"},
      {"type", "__TCount(TYPE_)"},
      {"LDA,*", "assumed size"},
      {"*", "assumed size"},
      {"LDA, ka", "other name KA"},
      {"LDA,UCOL", "other name UCOL"},
      {"N**2", "other text"},
      {"2.5*N", "other text"},
      {"1D0", "other text"},
      {"SQRT(N)", "other text"},
      {"MAX(N)", "other text"},
      {"ABS(N, K)", "other text"},
      {"N+", "other text"},
      {"(N", "other text"},
      {"N)", "other text"},
      {"", "other text"},
      {"N K", "other text"},
      {"1234567890", "other text"},
      // Names and literals alone between commas, and what looks like them but is not.
      {" n ,\t12 , LDA ", "__Times(__Times(__TCount(N), 12), __TCount(LDA))"},
      {"123456789", "123456789"},
      {"N,", "other text"},
      {"N,,K", "other text"},
      {"1_", "other text"},
      {"N.", "other text"},
      {"MAX (1,N)", "__Max(1, __TCount(N))"},
      {"ka,*", "other name KA"},
      {"*,ka", "assumed size"},
      {"N,ka,M2", "other name KA"},
      {"1,2,3,4,5,6,7,8,N", "__Times(__Times(__Times(__Times(__Times(__Times(__Times(__Times(1, 2), 3), 4), 5), 6), 7), 8), "
                            "__TCount(N))"},
  };
  for (const Case& c : cases) EXPECT_EQ(Count(c.extents), c.count) << c.extents;
  // Hostile nesting ends as text that is no extent, not as a deep recursion.
  EXPECT_EQ(Count(std::string(100000, '(') + "N" + std::string(100000, ')')), "other text");
  // A chain of signs nests without any bracket, so it has to be limited as well as the brackets
  // above.
  EXPECT_EQ(Count(std::string(100000, '-') + "N"), "other text");
}

// Fill store.files, call Build, then look at the returned text or at routines. The store is kept
// between calls, so a second Build reads the sources as the first one left them.
struct ApiRun {
  MemorySourceStore store;
  RecordingHost host;
  std::vector<UnitRoutine> routines;

  // The defaults give the GNU symbols, a library without the XERBLA that returns, and recorded
  // calls. The last flag decides whether each routine's calls are filled in.
  std::string Build(bool returningXerbla = false, OutputTarget target = OutputTarget::Gnu, bool recordCalls = true) {
    RunOptions options;
    options.target = target;
    options.recordCalls = recordCalls;
    ConversionRun run(store, host, options);
    // The text result is not needed here, but the run has to come first: PartsForUnit hands out
    // what it has gathered.
    run.RunToText("src/*.f");
    const UnitParts parts = run.PartsForUnit();
    // Copied because the run ends with this function, while the tests look at the routines
    // afterwards. Each Build replaces the copy and with it ends any reference that Parameter gave
    // out.
    routines = *parts.routines;
    // The API unit is built on the raw unit from the same parts. The name given here is the one
    // that qualifies its calls, as in lapack.DIRECT(_N).
    return BuildPascalApiUnit(parts, BuildPascalUnit(parts), "lapack", returningXerbla).unit.AfterHeading();
  }

  // Looks a parameter up by its Fortran names, so an argument called TYPE is found as TYPE and not
  // as TYPE_.
  const UnitRoutine::Parameter& Parameter(std::string_view routine, std::string_view name) const {
    for (const UnitRoutine& r : routines)
      if (r.routineName == routine)
        for (const UnitRoutine::Parameter& parameter : r.parameters)
          if (parameter.fortranName == name) return parameter;
    // A miss marks the test as failed but does not stop it, so the caller still needs something to
    // read. The object is static because a reference to it is returned.
    static const UnitRoutine::Parameter none;
    ADD_FAILURE() << routine << " has no " << name;
    return none;
  }
};

// With present set to false each piece must be absent. Pieces for that use are best kept short,
// since a long one would already pass through a difference in a single blank.
void ExpectPieces(const std::string& text, std::initializer_list<std::string_view> pieces, bool present = true) {
  for (std::string_view piece : pieces)
    EXPECT_EQ(text.find(piece) != std::string::npos, present) << piece << "\n" << text;
}

// Each way an array argument gets its length, or gets none.
const std::string kChkx =
    "      SUBROUTINE CHKX( JOB, M, N, A, LDA, W, WORK, LWORK, Z, V, PHI,\n"
    "     $                 TYPE, Q, R, NAMES, INFO )\n"
    "*  JOB     (input) CHARACTER*1\n"
    "*  M       (output) INTEGER\n"
    "*  N       (input) INTEGER\n"
    "*  A       (input/output) DOUBLE PRECISION array, dimension (LDA,N)\n"
    "*  LDA     (input) INTEGER\n"
    "*  W       (output) DOUBLE PRECISION array, dimension (N)\n"
    "*  WORK    (workspace) DOUBLE PRECISION array, dimension (MAX(1,LWORK))\n"
    "*  LWORK   (input) INTEGER\n"
    "*  Z       (output) DOUBLE PRECISION array, dimension (LDA, max(1,M))\n"
    "*  V       (input) DOUBLE PRECISION array, dimension (N) if JOB = 'V'\n"
    "*  PHI     (input) DOUBLE PRECISION array, dimension (N)\n"
    "*  TYPE    (input) INTEGER\n"
    "*  Q       (input) DOUBLE PRECISION array\n"
    "*  R       (input) DOUBLE PRECISION array, dimension (LDA,*)\n"
    "*  NAMES   (input) CHARACTER*8 array, dimension (N)\n"
    "*  INFO    (output) INTEGER\n"
    "      CHARACTER          JOB\n"
    "      INTEGER            M, N, LDA, LWORK, TYPE, INFO\n"
    "      CHARACTER*8        NAMES( * )\n"
    "      DOUBLE PRECISION   A( LDA, * ), W( * ), WORK( * ), Z( LDA, * ), V( * )\n"
    "      DOUBLE PRECISION   PHI( TYPE, 2 ), Q( * ), R( LDA, * )\n"
    "      INFO = 0\n"
    "      END\n";

// A declaration that gives every extent wins over the documentation: PHI( TYPE, 2 ) is used
// although its comment says N. A( LDA, * ) leaves the last extent open, so there the documented
// (LDA,N) is taken.
TEST(ApiCallSafety, LengthsFromTheDeclarationThenTheDocumentation) {
  ApiRun run;
  run.store.files["src/chkx.f"] = kChkx;
  const std::string text = run.Build();
  // The number is the argument's place in the Fortran list, counted from 1 with scalars included:
  // A is 4 and NAMES is 15. The checks stand before the first argument is converted, so a short
  // array is caught before any work for the call begins. NAMES is counted in elements; the 8 of
  // CHARACTER*8 plays no part.
  ExpectPieces(text, {"  {$IFNDEF NO_ARRAY_LENGTH_CHECKS}\r\n"
                      "  __CheckLength(Length(A), __Times(__TCount(LDA), __TCount(N)), 'CHKX', 4, 'A');\r\n"
                      "  __CheckLength(Length(W), __TCount(N), 'CHKX', 6, 'W');\r\n"
                      "  __CheckLength(Length(WORK), __Max(1, __TCount(LWORK)), 'CHKX', 7, 'WORK');\r\n"
                      "  __CheckLength(Length(PHI), __Times(__TCount(TYPE_), 2), 'CHKX', 11, 'PHI');\r\n"
                      "  __CheckLength(Length(NAMES), __TCount(N), 'CHKX', 15, 'NAMES');\r\n"
                      "  {$ENDIF}\r\n"
                      "  _JOB := char(JOB);\r\n"});
  // These pieces stop after the array's name, so a check with any length at all would fail the
  // test.
  ExpectPieces(text, {"__CheckLength(Length(Z)", "__CheckLength(Length(V)", "__CheckLength(Length(Q)",
                      "__CheckLength(Length(R)"},
               false);
  using Missing = ArrayLength::Missing;
  using Source = ArrayLength::Source;
  EXPECT_EQ(run.Parameter("CHKX", "A").length.source, Source::Documentation);
  EXPECT_EQ(run.Parameter("CHKX", "PHI").length.source, Source::Declaration);
  EXPECT_EQ(run.Parameter("CHKX", "Z").length.missing, Missing::OtherName);  // M is an output
  EXPECT_EQ(run.Parameter("CHKX", "Z").length.otherName, "M");
  // V has a usable extent, N, but the text goes on with "if JOB = 'V'". The length holds in that
  // case alone, so no check is written.
  EXPECT_EQ(run.Parameter("CHKX", "V").length.missing, Missing::Conditional);
  EXPECT_EQ(run.Parameter("CHKX", "Q").length.missing, Missing::Undocumented);
  // The declaration and the documentation both end in *, so neither gives the last extent.
  EXPECT_EQ(run.Parameter("CHKX", "R").length.missing, Missing::AssumedSize);
  // N is a scalar and has no length to look for.
  EXPECT_EQ(run.Parameter("CHKX", "N").length.source, Source::None);
}

// A documented extent names an argument in any case and with blanks about it; only an integer
// input sizes an array: a character argument or a name that is no argument leaves it unsized.
TEST(ApiCallSafety, ExtentsNameIntegerInputsInAnyCase) {
  ApiRun run;
  // The declarations leave the last extent of all four arrays open, which makes the documentation
  // decide each time.
  run.store.files["src/chky.f"] =
      "      SUBROUTINE CHKY( JOB, N, LDA, X, Y, Z, W )\n"
      "*  JOB     (input) CHARACTER*1\n"
      "*  N       (input) INTEGER\n"
      "*  LDA     (input) INTEGER\n"
      "*  X       (input) DOUBLE PRECISION array, dimension (lda,N)\n"
      "*  Y       (input) DOUBLE PRECISION array, dimension (Job)\n"
      "*  Z       (input) DOUBLE PRECISION array, dimension (ka)\n"
      "*  W       (input) DOUBLE PRECISION array, dimension ( n )\n"
      "      CHARACTER          JOB\n"
      "      INTEGER            N, LDA\n"
      "      DOUBLE PRECISION   X( LDA, * ), Y( * ), Z( * ), W( * )\n"
      "      X( 1, 1 ) = 0\n"
      "      END\n";
  const std::string text = run.Build();
  ExpectPieces(text, {"__CheckLength(Length(X), __Times(__TCount(LDA), __TCount(N)), 'CHKY', 4, 'X');\r\n",
                      "__CheckLength(Length(W), __TCount(N), 'CHKY', 7, 'W');\r\n"});
  using Missing = ArrayLength::Missing;
  // JOB is an argument but a character one, and KA for Z below is no argument at all. Both end as
  // OtherName, and the name is kept in upper case to say which one stood in the way.
  EXPECT_EQ(run.Parameter("CHKY", "Y").length.missing, Missing::OtherName);
  EXPECT_EQ(run.Parameter("CHKY", "Y").length.otherName, "JOB");
  EXPECT_EQ(run.Parameter("CHKY", "Z").length.missing, Missing::OtherName);
  EXPECT_EQ(run.Parameter("CHKY", "Z").length.otherName, "KA");
}

// The wrapper FUNC_FSUM takes the result as its first argument, so X is third there. The check
// must still say 2, its place in the Fortran list, and the names given to __CheckXerbla leave the
// result out too.
TEST(ApiCallSafety, PositionsLeaveAFunctionsResultOut) {
  ApiRun run;
  run.store.files["src/fsum.f"] =
      "      DOUBLE PRECISION FUNCTION FSUM( N, X )\n"
      "*  N       (input) INTEGER\n"
      "*  X       (input) DOUBLE PRECISION array, dimension (N)\n"
      "      INTEGER N\n"
      "      DOUBLE PRECISION X( * )\n"
      "      CALL XERBLA( 'FSUM', 1 )\n"
      "      END\n";
  // Built for the returning XERBLA, because without it no __CheckXerbla line is written.
  const std::string text = run.Build(true);
  // The floating-point state is restored on both paths: before the exception is raised again, and
  // after a normal return. XERBLA's record is looked at last, when the caller's state is already
  // back.
  ExpectPieces(text, {"  __CheckLength(Length(X), __TCount(N), 'FSUM', 2, 'X');\r\n",
                      "    lapack.FUNC_FSUM(Result, _N, __Parydouble(__Elements(@X, Length(X)))^);\r\n"
                      "  except\r\n"
                      "    __RestoreFloatingPoint(__FloatingPoint);\r\n"
                      "    raise;\r\n"
                      "  end;\r\n"
                      "  __RestoreFloatingPoint(__FloatingPoint);\r\n"
                      "  __CheckXerbla('FSUM', 'N,X');\r\n"
                      "end;\r\n"});
}

TEST(ApiCallSafety, XerblaLookedAtAfterTheRoutinesThatMayReachIt) {
  ApiRun run;
  auto& files = run.store.files;
  // XERBLA is itself a routine of the run and is looked at after its own call, like those that
  // reach it.
  files["src/xerbla.f"] =
      "      SUBROUTINE XERBLA( SRNAME, INFO )\n      CHARACTER*6 SRNAME\n      INTEGER INFO\n      STOP\n      END\n";
  // Directly, by CALL or EXTERNAL; through a routine of the run, called or used as a function;
  // through a routine the run does not hold.
  files["src/direct.f"] =
      "      SUBROUTINE DIRECT( N )\n      INTEGER N\n      IF( N.LT.0 ) CALL XERBLA( 'DIRECT', 1 )\n      END\n";
  // Nothing is called here. The EXTERNAL line alone counts, since a routine can pass the name on.
  files["src/named.f"] = "      SUBROUTINE NAMED( N )\n      INTEGER N\n      EXTERNAL XERBLA\n      END\n";
  files["src/chain.f"] = "      SUBROUTINE CHAIN( N )\n      INTEGER N\n      CALL DIRECT( N )\n      END\n";
  // Reaches XERBLA through NAMED, and serves as the function that USEF below uses.
  files["src/ffun.f"] =
      "      INTEGER FUNCTION FFUN( N )\n      INTEGER N\n      FFUN = N\n      CALL NAMED( N )\n      END\n";
  // There is no CALL here: FFUN counts because its name stands before a bracket and belongs to a
  // routine of the run.
  files["src/usef.f"] = "      SUBROUTINE USEF( N, M )\n      INTEGER N, M, FFUN\n      M = FFUN( N ) + 1\n      END\n";
  // Nothing is known of what ELSEWH calls, so FAR is taken as one that may reach XERBLA.
  files["src/far.f"] = "      SUBROUTINE FAR( N )\n      INTEGER N\n      CALL ELSEWH( N )\n      END\n";
  // Not: a routine that calls nothing, a dummy procedure, quoted text, an array (one named as
  // a routine of the run would count: a look at the lines does not tell them apart).
  files["src/plain.f"] =
      "      SUBROUTINE PLAIN( N, X )\n      INTEGER N\n      DOUBLE PRECISION X(*)\n      X(1) = N\n      END\n";
  // F is one of CB's own arguments. Without that distinction, CALL F would look like a call out of
  // the run, as in FAR.
  files["src/cb.f"] = "      SUBROUTINE CB( F, N )\n      INTEGER N\n      EXTERNAL F\n      CALL F( N )\n      END\n";
  // V(1) has the same form as a function call, but V is no routine of the run; the CALL stands
  // inside a string and is no statement.
  files["src/quote.f"] =
      "      SUBROUTINE QUOTE( N )\n      INTEGER N, V(2)\n      V(1) = N\n      PRINT *, 'CALL XERBLA'\n      END\n";
  const std::string text = run.Build(true);
  // The closing quote and comma belong to the text searched for, so a name that merely begins the
  // same way does not match.
  for (const char* name : {"XERBLA", "DIRECT", "NAMED", "CHAIN", "FFUN", "USEF", "FAR"})
    EXPECT_NE(text.find(std::string("  __CheckXerbla('") + name + "', "), std::string::npos) << name;
  for (const char* name : {"PLAIN", "CB", "QUOTE"})
    EXPECT_EQ(text.find(std::string("  __CheckXerbla('") + name + "', "), std::string::npos) << name;
  ExpectPieces(text,
               {"  __CheckXerbla('XERBLA', 'SRNAME,INFO');\r\n",
                "procedure __TakeXerblaRecord(var SRNAME: __TXerblaName; var INFO: integer; l__SRNAME: NativeInt);"
                " cdecl; external 'lapacklib' name 'xerbla_take_';\r\n",
                "{ Apr\xE8s l'appel d'une routine qui peut aboutir \xE0 XERBLA"});
  // The same sources for the default target: the symbol is in upper case without an underscore,
  // and the library has its extension.
  EXPECT_NE(run.Build(true, OutputTarget::Default).find("external 'lapacklib.dll' name 'XERBLA_TAKE';\r\n"),
            std::string::npos);
}

TEST(ApiCallSafety, WithoutTheReturningXerblaNothingLooksAtIt) {
  ApiRun run;
  run.store.files["src/direct.f"] =
      "      SUBROUTINE DIRECT( N )\n      INTEGER N\n      IF( N.LT.0 ) CALL XERBLA( 'DIRECT', 1 )\n      END\n";
  const std::string text = run.Build();
  // The helper's declaration and type must be gone along with the calls. An import of a symbol
  // that the library does not hold would be a trouble even if nothing called it.
  ExpectPieces(text, {"XERBLA_TAKE", "xerbla_take_", "__CheckXerbla", "__TakeXerblaRecord", "__TXerblaName"}, false);
  // The floating-point state is the caller's again after every call all the same, and when
  // the call raises, before the exception goes on.
  ExpectPieces(text, {"  __MaskFloatingPoint(__FloatingPoint);\r\n  try\r\n    lapack.DIRECT(_N);\r\n"
                      "  except\r\n    __RestoreFloatingPoint(__FloatingPoint);\r\n    raise;\r\n  end;\r\n"
                      "  __RestoreFloatingPoint(__FloatingPoint);\r\nend;\r\n"});
  // A run that does not look for the routines each may call (the command line without
  // --xerbla) gives the same unit.
  EXPECT_FALSE(run.routines[0].calls.called.empty());
  // Nothing in this unit depends on the recorded calls, so leaving them out must not change a
  // byte.
  EXPECT_EQ(run.Build(false, OutputTarget::Gnu, false), text);
  // Shows that the second run really went without recording; otherwise the equal texts above would
  // prove nothing. It relies on Build having replaced the routines.
  EXPECT_TRUE(run.routines[0].calls.called.empty());
}

// Tests the search by itself, on hand-made routines that have nothing but names and calls, with no
// sources to read.
TEST(ApiCallSafety, ReachingXerblaGoesRoundRecursion) {
  std::vector<UnitRoutine> routines(4);
  const char* names[] = {"A", "B", "C", "D"};
  for (size_t i = 0; i < routines.size(); ++i) routines[i].routineName = names[i];
  routines[0].calls.called = {"B"};  // A -> B -> C -> A, and C -> XERBLA
  routines[1].calls.called = {"C"};
  // XERBLA is not among the four routines, yet its name counts even when it merely stands before a
  // bracket.
  routines[2].calls.beforeBracket = {"A", "XERBLA"};
  routines[3].calls.called = {"D"};  // D calls only itself
  // W is no routine of the list and is not called, so it may be an array and does not count.
  routines[3].calls.beforeBracket = {"W"};
  // A gets there in three steps (B, C, XERBLA), and the way back from C to A must not keep the
  // search going.
  EXPECT_EQ(RoutinesReachingXerbla(routines), (std::vector<bool>{true, true, true, false}));
  // With XERBLA taken out, the ring A, B, C stays closed. Routines that reach nothing but each
  // other must come out false, not true for want of an answer.
  routines[2].calls.beforeBracket = {"A"};
  EXPECT_EQ(RoutinesReachingXerbla(routines), (std::vector<bool>{false, false, false, false}));
  // OUTSIDE is as unknown as W, but it is called, so it is a routine that might reach XERBLA. That
  // turns D alone to true.
  routines[3].calls.called = {"D", "OUTSIDE"};
  EXPECT_EQ(RoutinesReachingXerbla(routines), (std::vector<bool>{false, false, false, true}));
}

}  // namespace
}  // namespace brimtal

namespace brimtal {
namespace {

// How many array arguments of the API unit's routines get a length check, by where the length
// comes from, and how many get none, by why.
struct LengthCounts {
  size_t declaration = 0, documentation = 0;
  // One counter for each reason an array goes without a check. Together with the two above they
  // add up to the arrays looked at.
  size_t undocumented = 0, assumedSize = 0, otherName = 0, conditional = 0, otherText = 0;
  std::map<std::string, size_t> otherNames;  // the names that most often stand in the way
};

// Converts a whole LAPACK tree and sorts each array argument of the declared routines into one
// counter. The root has to hold all three folders, since directory_iterator throws on a missing
// one.
LengthCounts CountLengths(const std::string& root) {
  // The sources are read into memory, so the run rewrites these copies and leaves the corpus on
  // disk as it was.
  MemorySourceStore store;
  for (const std::string folder : {"BLAS/SRC", "SRC", "INSTALL"})
    for (const auto& entry : std::filesystem::directory_iterator(root + "/" + folder)) {
      const std::string name = entry.path().filename().string();
      // A loose filter: ".f" anywhere in the name lets .f90 through as well. Which files are
      // converted is settled by the patterns given to RunToText.
      if (entry.is_regular_file() && name.find(".f") != std::string::npos)
        store.files[folder + "/" + name] = testing::ReadBytes(entry.path().string());
    }
  RecordingHost host;
  RunOptions options;
  options.target = OutputTarget::Gnu;
  options.acceptPrefixes = true;
  ConversionRun run(store, host, options);
  run.RunToText("BLAS/SRC/*.f\r\nBLAS/SRC/*.f90\r\nSRC/*.f\r\nSRC/*.f90\r\nINSTALL/*.f");
  const UnitParts parts = run.PartsForUnit();
  const PascalUnit raw = BuildPascalUnit(parts);
  LengthCounts counts;
  using Missing = ArrayLength::Missing;
  // The raw unit lists indexes into the routines of the run. Going through that list counts the
  // routines it declares and no others.
  for (size_t index : raw.declaredRoutines) {
    const UnitRoutine& routine = (*parts.routines)[index];
    // A function's first parameter is its result, which is no argument of the Fortran routine.
    for (size_t i = routine.isFunction ? 1 : 0; i < routine.parameters.size(); ++i) {
      const UnitRoutine::Parameter& parameter = routine.parameters[i];
      // Procedures passed as arguments and scalars have no length, and counting them would swell
      // the figures.
      if (parameter.procedure || ReadArrayType(parameter.pascalType).dimensions == 0) continue;
      const ArrayLength& length = parameter.length;
      if (length.source == ArrayLength::Source::Declaration) ++counts.declaration;
      if (length.source == ArrayLength::Source::Documentation) ++counts.documentation;
      // An array with a source is already counted; the reason below has a meaning only where there
      // is none.
      if (length.source != ArrayLength::Source::None) continue;
      switch (length.missing) {
        case Missing::Undocumented: ++counts.undocumented; break;
        case Missing::AssumedSize: ++counts.assumedSize; break;
        case Missing::OtherName:
          ++counts.otherName;
          ++counts.otherNames[length.otherName];
          break;
        case Missing::Conditional: ++counts.conditional; break;
        case Missing::OtherText: ++counts.otherText; break;
        // An array without a length must say why. Failing here keeps it from dropping out of the
        // totals unseen.
        case Missing::None: ADD_FAILURE() << routine.routineName << " " << parameter.fortranName; break;
      }
    }
  }
  return counts;
}

// The figures the README gives; a change in the reading of declarations or documentation
// shows here. The names that most often stand in the way are printed.
TEST(ApiCallSafety, ArrayLengthsOverLapack) {
  const std::string corpus = std::string(BRIMTAL_SOURCE_DIR) + "/../shared/corpus";
  // Without the corpus the test is skipped, not failed, so a checkout on its own still passes. The
  // first tree stands for both here.
  if (!std::filesystem::is_directory(corpus + "/lapack-3.1/SRC"))
    GTEST_SKIP() << "no LAPACK trees at " << corpus << " (the shared corpus is not beside this checkout)";
  struct Expected {
    const char* tree;
    // The rows below are filled by position, so a change in the order of these fields silently
    // changes what each figure means.
    size_t declaration, documentation, undocumented, assumedSize, otherName, conditional, otherText;
  };
  // For lapack-3.1, 89 + 5464 = 5553 arrays get a check and 123 + 0 + 364 + 171 + 42 = 700 get
  // none, out of 6253. For lapack-3.12 it is 8520 and 1013, out of 9533.
  const Expected expected[] = {
      {"lapack-3.1", 89, 5464, 123, 0, 364, 171, 42},
      {"lapack-3.12", 148, 8372, 247, 3, 497, 226, 40},
  };
  // EXPECT lets the test go on after a difference, so one run shows all the figures that moved in
  // both trees.
  for (const Expected& e : expected) {
    const LengthCounts c = CountLengths(corpus + "/" + e.tree);
    EXPECT_EQ(c.declaration, e.declaration) << e.tree;
    EXPECT_EQ(c.documentation, e.documentation) << e.tree;
    EXPECT_EQ(c.undocumented, e.undocumented) << e.tree;
    EXPECT_EQ(c.assumedSize, e.assumedSize) << e.tree;
    EXPECT_EQ(c.otherName, e.otherName) << e.tree;
    EXPECT_EQ(c.conditional, e.conditional) << e.tree;
    EXPECT_EQ(c.otherText, e.otherText) << e.tree;
    // The count comes first in the pair so that sorting goes by it. The map itself is ordered by
    // name.
    std::vector<std::pair<size_t, std::string>> names;
    for (const auto& [name, count] : c.otherNames) names.emplace_back(count, name);
    // Sorting through reverse iterators puts the largest count in front; names with equal counts
    // come in reverse alphabetical order.
    std::sort(names.rbegin(), names.rend());
    std::string often;
    for (size_t i = 0; i < names.size() && i < 8; ++i)
      often += " " + names[i].second + " " + std::to_string(names[i].first);
    // Printed for the reader and not compared, so a shift among these names alone does not fail
    // the test.
    std::cout << e.tree << ", the names other than integer inputs that most often size an array:" << often << "\n";
  }
}

}  // namespace
}  // namespace brimtal
