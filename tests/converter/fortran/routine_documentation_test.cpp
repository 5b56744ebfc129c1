// What the comment lines of LAPACK 3.12, LAPACK 3.1 and the BLAS say of a routine's
// arguments and of its purpose.
#include "converter/fortran/routine_documentation.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace brimtal {
namespace {

// Reads the text as the comments of a routine named "S" and gives its intents as a sorted map, so
// a case can list its arguments in any order.
std::map<std::string, ArgIntent> Intents(const std::string& text, SourceForm form = SourceForm::Fixed) {
  const RoutineDocumentation documentation = ReadRoutineDocumentation(text, form, "S");
  // Of two entries with one name the map keeps the first, so a duplicate in the reader's list does
  // not show here.
  return std::map<std::string, ArgIntent>(documentation.intents.begin(), documentation.intents.end());
}

// The name matters to the result: a brief that holds nothing but the routine's name is no summary,
// and the reader then turns to the Purpose.
std::string Summary(const std::string& text, std::string_view name = "S", SourceForm form = SourceForm::Fixed) {
  return ReadRoutineDocumentation(text, form, name).summary;
}

TEST(RoutineDocumentation, ArgumentMarkersOfEachForm) {
  using enum ArgIntent;
  struct Case {
    const char* what;
    std::string text;
    // The whole map is compared, so an argument reported by mistake fails a case just as a missing
    // one does.
    std::map<std::string, ArgIntent> intents;
  };
  // A workspace counts as Out and an external procedure as InOut. In a BLAS section "Unchanged on
  // exit." gives In, while Y, which is overwritten, is not reported. Where forms compete, rank
  // decides before order: N ends as InOut because its "\param" line overrules the section and the
  // marker above it, M keeps the marker's Out over the later section, and K, marked twice in the
  // same form, keeps the first.
  const Case cases[] = {
      {"LAPACK 3.12",
       "*> \\param[in] N\n*> \\param[out] INFO\n*> \\param[in,out] A\n*> \\param[inout] B\n*> \\param[in, out] C\n"
       "*>  \\param[in]   LDA\n*> \\param[in] X, Y\n*> \\param[out] LWORK Workspace size.\n",
       {{"N", In}, {"INFO", Out}, {"A", InOut}, {"B", InOut}, {"C", InOut}, {"LDA", In}, {"X", In}, {"Y", In},
        {"LWORK", Out}}},
      {"LAPACK 3.12, free form and a name in lower case", "!> \\param[in] f\n   !>    \\param[out] G\n",
       {{"F", In}, {"G", Out}}},
      {"LAPACK 3.1",
       "*  N       (input) INTEGER\n*  A       (input/output) DOUBLE PRECISION array, dimension (LDA,N)\n"
       "*  IPIV    (output) INTEGER array, dimension (N)\n*  WORK    (workspace) DOUBLE PRECISION array\n"
       "*  RWORK   (workspace/output) REAL array\n*  E       (input or output) REAL\n"
       "*  SELECT  (external procedure) LOGICAL FUNCTION\n*     JOB   (input) CHARACTER*1\n"
       "*  CLGAPL, CLGAPR (input) absolute gap on each end of the cluster.\n"
       "C  SUBNAM  (input) CHARACTER*(*)\n",
       {{"N", In}, {"A", InOut}, {"IPIV", Out}, {"WORK", Out}, {"RWORK", Out}, {"E", InOut}, {"SELECT", InOut},
        {"JOB", In}, {"CLGAPL", In}, {"CLGAPR", In}, {"SUBNAM", In}}},
      {"no marker: prose, another bracket, no blank before it",
       "*  PIVMIN  (in) DOUBLE PRECISION\n*  X(j) (the j-th column) is computed\n*  Note (see below).\n"
       "*  K(input) INTEGER\n",
       {}},
      {"BLAS sections",
       "*  TRANS  - CHARACTER*1.\n*           On entry, TRANS specifies the operation.\n*\n"
       "*           Unchanged on exit.\n*\n*  Y      - DOUBLE PRECISION array of DIMENSION at least n.\n"
       "*           On exit, Y is overwritten by the updated vector y.\n*\n*  INCY   - INTEGER.\n"
       "*           Unchanged on exit.\n*\n*\n*  Level 2 Blas routine.\n",
       {{"TRANS", In}, {"INCY", In}}},
      {"a BLAS section ends at a statement or at a line as little indented as its name",
       "*  N      - INTEGER.\n      INTEGER N\n*           Unchanged on exit.\n*  M      - INTEGER.\n*  Note: Unchanged on exit.\n",
       {}},
      {"the first form that documents an argument",
       "*  N      - INTEGER.\n*           Unchanged on exit.\n*\n*  N       (output) INTEGER\n*> \\param[in,out] N\n"
       "*  M       (output) INTEGER\n*  M      - INTEGER.\n*           Unchanged on exit.\n*\n*  K       (input) INTEGER\n"
       "*  K       (output) INTEGER\n",
       {{"N", InOut}, {"M", Out}, {"K", In}}},
  };
  // The text's first byte picks the form, so a case meant for free form has to begin with '!' in
  // its first column.
  for (const Case& c : cases) EXPECT_EQ(Intents(c.text, c.text[0] == '!' ? SourceForm::Free : SourceForm::Fixed), c.intents) << c.what;
}

TEST(RoutineDocumentation, SummaryFromTheBriefOrThePurpose) {
  struct Case {
    const char* what;
    std::string text;
    std::string summary;
  };
  // The sentence must run on past the stops in "i.e. a number", ".TRUE. when" and "A.B. Smith",
  // and end at the one before "Another". Runs of blanks shrink to one, so "S    performs" gives "S
  // performs". One empty comment line inside a Purpose is passed over, as before "y := alpha*A*x",
  // while two in a row end it.
  const Case cases[] = {
      {"the brief, its markup gone",
       "*> \\brief <b> DGESV computes the solution to system of linear equations A * X = B for GE matrices</b>\n*\n",
       "DGESV computes the solution to system of linear equations A * X = B for GE matrices"},
      {"\\b before the name", "!> \\brief \\b DLARTG generates a plane rotation.\n!\n",
       "DLARTG generates a plane rotation."},
      {"a brief over three lines",
       "*> \\brief \\b SLAGTS solves the system of equations (T-lI)x = y\n*> or (T-lI)^Tx = y, where T is tridiagonal\n"
       "*> and l a scalar.\n*\n*> \\brief \\b A second brief is not read.\n",
       "SLAGTS solves the system of equations (T-lI)x = y or (T-lI)^Tx = y, where T is tridiagonal and l a scalar."},
      {"a brief that only names the routine, then the Purpose",
       "*> \\brief \\b S\n*\n*> \\par Purpose:\n*  =============\n*>\n*> \\verbatim\n*>\n"
       "*> S computes things.  It does more.\n*> \\endverbatim\n",
       "S computes things."},
      {"the Purpose's first sentence over its lines",
       "      SUBROUTINE S\n*\n*  Purpose\n*  =======\n*\n*  S    performs one of the matrix-vector operations\n*\n"
       "*     y := alpha*A*x + beta*y,\n*\n*  where alpha is a scalar, i.e. a number, and LSAME is .TRUE. when\n"
       "*  CA is CB (A.B. Smith).  Another sentence.\n",
       "S performs one of the matrix-vector operations y := alpha*A*x + beta*y, where alpha is a scalar, i.e. a "
       "number, and LSAME is .TRUE. when CA is CB (A.B. Smith)."},
      {"a Purpose without a full stop ends at two empty lines",
       "*  Purpose\n*  =======\n*\n*  S returns the norm, so that\n*\n*     S := sqrt( x'*x )\n*\n*\n*  -- Written in 1982.\n",
       "S returns the norm, so that S := sqrt( x'*x )"},
      {"at the authors' line", "*  Purpose\n*  =======\n*\n*  forms the dot product of two vectors\n*  -- jack dongarra\n",
       "forms the dot product of two vectors"},
      {"at the next heading", "*  Purpose\n*  =======\n*\n*  S does it\n*\n*  Arguments\n*  =========\n*  N (input)\n",
       "S does it"},
      {"at a statement", "*  Purpose\n*  =======\n*  S does it\n      INTEGER N\n*  and more.\n", "S does it"},
      {"neither", "*  S does things.\n      SUBROUTINE S\n", ""},
  };
  // The texts that begin with "!>" are read in fixed form too, where '!' in the first column also
  // makes a comment.
  for (const Case& c : cases) EXPECT_EQ(Summary(c.text), c.summary) << c.what;
}

// "extents" then "?" when the dimension is conditional.
std::map<std::string, std::string> Dimensions(const std::string& text) {
  std::map<std::string, std::string> dimensions;
  // A later entry for the same name would overwrite the earlier one here, unlike in Intents. The
  // case where A is documented as (N) and then as (LDA,N) therefore passes only if the reader
  // itself keeps the first. The loop runs over a data member of the returned temporary, which
  // keeps that temporary alive until the loop ends.
  for (const auto& [name, dimension] : ReadRoutineDocumentation(text, SourceForm::Fixed, "S").dimensions)
    dimensions[name] = dimension.extents + (dimension.conditional ? "?" : "");
  return dimensions;
}

TEST(RoutineDocumentation, DimensionsOfEachForm) {
  struct Case {
    const char* what;
    std::string text;
    std::map<std::string, std::string> dimensions;
  };
  // The outer brackets go and the inner ones stay: "( 1 + ( N - 1 )*abs( INCX ) )" gives "1 + ( N
  // - 1 )*abs( INCX )". A bracket that spans two lines is joined with one blank. Without a bracket
  // one term is taken, such as 5, n or min(M,N); "2*N" stops at the star, and the "*N" left over
  // makes it conditional, hence "2?". A shared entry such as "WR, WI" gives each name the same
  // extents.
  const Case cases[] = {
      {"LAPACK 3.12",
       "*> \\param[in,out] A\n*> \\verbatim\n*>          A is DOUBLE PRECISION array, dimension (LDA,N)\n"
       "*>          On entry, the N-by-N coefficient matrix A.\n*> \\endverbatim\n"
       "*>          WORK is DOUBLE PRECISION array, dimension (MAX(1,LWORK))\n"
       "*>          DX is DOUBLE PRECISION array, dimension ( 1 + ( N - 1 )*abs( INCX ) )\n",
       {{"A", "LDA,N"}, {"WORK", "MAX(1,LWORK)"}, {"DX", "1 + ( N - 1 )*abs( INCX )"}}},
      {"LAPACK 3.1, the bracket on the line after the word or spanning two lines",
       "*  A       (input/output) DOUBLE PRECISION array, dimension (LDA,N)\n"
       "*  WORK    (workspace) COMPLEX array, dimension\n*                      (min(M,N) + max( N,\n"
       "*                       2*min(M,N)+NRHS )),\n"
       "*  WR, WI  (output) DOUBLE PRECISION array, dimension (N)\n"
       "*  SPARAM (input/output)  REAL array, dimension 5\n"
       "*> D is COMPLEX array, dimension min(M,N).\n*> AP is REAL array, dimension ( N*(N+1)/2 );\n",
       {{"A", "LDA,N"}, {"WORK", "min(M,N) + max( N, 2*min(M,N)+NRHS )"}, {"WR", "N"}, {"WI", "N"}, {"SPARAM", "5"},
        {"D", "min(M,N)"}, {"AP", "N*(N+1)/2"}}},
      {"BLAS sections",
       "*  A      - DOUBLE PRECISION array of DIMENSION ( LDA, n ).\n*           Before entry, ...\n"
       "*  AP     - DOUBLE PRECISION array of DIMENSION at least\n*           ( ( n*( n + 1 ) )/2 ).\n"
       "*  Y      - DOUBLE PRECISION array of DIMENSION at least n.\n",
       {{"A", "LDA, n"}, {"AP", "( n*( n + 1 ) )/2"}, {"Y", "n"}}},
      {"conditional: more than a full stop or a comma after the bracket",
       "*  V       (input) DOUBLE PRECISION array, dimension (M) if SIDE = 'L'\n"
       "*  X      - DOUBLE PRECISION array of DIMENSION at least\n"
       "*           ( 1 + ( n - 1 )*abs( INCX ) ) when TRANS = 'N' or 'n'\n"
       "*  B      - DOUBLE PRECISION array of DIMENSION ( LDB, kb ), where kb is\n",
       {{"V", "M?"}, {"X", "1 + ( n - 1 )*abs( INCX )?"}, {"B", "LDB, kb?"}}},
      {"no dimension: no array, prose, the leading dimension of another argument",
       "*  LDA     (input) INTEGER\n*          The leading dimension of the array A.  LDA >= max(1,N).\n"
       "*  The array has dimension (N).\n*  Q       (output) DOUBLE PRECISION array\n*          On exit, Q.\n"
       "*> WORK is DOUBLE PRECISION array. The dimension of\n*> WORK is N*NB if SIDE = 'L'.\n",
       {}},
      {"a word after the word, and what follows it",
       "*> V is REAL array, dimension N if SIDE = 'L'\n*> W is REAL array, dimension 2*N\n",
       {{"V", "N?"}, {"W", "2?"}}},
      {"the first dimension documented counts",
       "*  A       (input) DOUBLE PRECISION array, dimension (N)\n*> A is DOUBLE PRECISION array, dimension (LDA,N)\n",
       {{"A", "N"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Dimensions(c.text), c.dimensions) << c.what;
}

TEST(RoutineDocumentation, KindOfLine) {
  struct Case {
    std::string line;
    SourceForm form;
    LineKind kind;
    std::string body;
    bool doxygen;
  };
  // The body begins after the comment sign, and after the '>' of a Doxygen line, and leaves out a
  // trailing CR. A 'c' in the first column makes a comment in fixed form, but in free form "call
  // c(x)" is a statement.
  const Case cases[] = {
      {"*> \\param[in] N", SourceForm::Fixed, LineKind::Comment, " \\param[in] N", true},
      {"C  N (input)\r", SourceForm::Fixed, LineKind::Comment, "  N (input)", false},
      {"c", SourceForm::Fixed, LineKind::Comment, "", false},
      {"   ! note", SourceForm::Fixed, LineKind::Comment, " note", false},
      {"      N = 1", SourceForm::Fixed, LineKind::Statement, "", false},
      {" \t \r", SourceForm::Fixed, LineKind::Blank, "", false},
      {"", SourceForm::Fixed, LineKind::Blank, "", false},
      {"  !> \\brief x", SourceForm::Free, LineKind::Comment, " \\brief x", true},
      {"call c(x)", SourceForm::Free, LineKind::Statement, "", false},
  };
  for (const Case& c : cases) {
    // Declared inside the loop so that no line is judged by what the line before it left in them.
    std::string_view body;
    bool doxygen = false;
    EXPECT_EQ(KindOfLine(c.line, c.form, body, doxygen), c.kind) << c.line;
    // For a blank line or a statement the body and the flag are not part of what is tested.
    if (c.kind != LineKind::Comment) continue;
    EXPECT_EQ(body, c.body) << c.line;
    EXPECT_EQ(doxygen, c.doxygen) << c.line;
  }
}

// Lines at the edges of the looks that pass most lines over, or read them fast: the word "is"
// after a name, the commands, the intents of "\param[...]" and of a LAPACK 3.1 marker (read up
// to the length of the longest), the word "array" about the sixteen bytes looked at a time,
// and a brief whose runs of kept bytes end about there.
TEST(RoutineDocumentation, LinesAtTheEdgesOfTheFastLooks) {
  using enum ArgIntent;
  // The word counts in either case, after a tab and before a bracket, which gives N and L. Glued
  // to the name (Mis), continued by a letter (isx), at the end of its line (J) or replaced by a
  // dash without a blank before it (P), it introduces nothing.
  EXPECT_EQ(Dimensions("*>          N\tIS REAL array, dimension (N)\n*>          Mis REAL array, dimension (M)\n"
                       "*>          K isx REAL array, dimension (K)\n*>          L is(REAL) array, dimension (L)\n"
                       "*>          J is\n*>          P- REAL array, dimension (P)\n"),
            (std::map<std::string, std::string>{{"N", "N"}, {"L", "L"}}));
  // The runs of 13 to 16 digits move "array" on by one byte from line to line. "subarray" and
  // "arrays" must not pass for the word, and G finds its dimension on the following line.
  EXPECT_EQ(Dimensions("*> A is 1234567890123 array, dimension (1)\n*> B is 12345678901234 Array, dimension (2)\n"
                       "*> C is 123456789012345 ARRAY,dimension(3)\n*> D is 1234567890123456 array, DIMENSION (4)\n"
                       "*> E is REAL subarray, dimension (5)\n*> F is REAL arrays, dimension (6)\n"
                       "*> G is REAL array\n*>    dimension (7)\n"),
            (std::map<std::string, std::string>{{"A", "1"}, {"B", "2"}, {"C", "3"}, {"D", "4"}, {"G", "7"}}));
  EXPECT_EQ(Summary("*> \\brief\n*> S does it.\n"), "S does it.");
  // "\b", "\bri" and "\Brief" open no brief, so the first three lines add nothing. In the fourth
  // the markup goes, even the "\b" glued to V, the double blank and the tab become one blank each,
  // and the stop inside "x.y" ends no sentence.
  EXPECT_EQ(Summary("*> \\b S\n*> \\bri S\n*> \\Brief S\n"
                    "*> \\brief \\b ABCDEFGHIJKLMNO P  Q\tR <b>S</b> T \\em U V\\b W x.y\n"),
            "ABCDEFGHIJKLMNO P Q R S T U V W x.y");
  // Blanks before the bracket and inside it do not count, so "i n , o u t" is InOut. A word that
  // is no intent still reports its argument, as Unknown, whereas another command than "\param"
  // reports none.
  EXPECT_EQ(Intents("*> \\param [in] N\n*> \\param[ i n , o u t ] A\n*> \\param[IN,OUTX] B\n*> \\param[IN,OUT,X] C\n"
                    "*> \\pa[in] D\n*> \\paramx[in] E\n"),
            (std::map<std::string, ArgIntent>{{"N", In}, {"A", InOut}, {"B", Unknown}, {"C", Unknown}}));
  // Blanks just inside the brackets and the letter case are ignored, but one letter more, as in
  // "procedures", makes the text no marker and K is left out.
  EXPECT_EQ(Intents("*  N       (external procedure) INTEGER\n*  M       ( external procedure ) INTEGER\n"
                    "*  K       (external procedures) INTEGER\n*  L       (Input) INTEGER\n"),
            (std::map<std::string, ArgIntent>{{"N", InOut}, {"M", InOut}, {"L", In}}));
}

// Asked for some facts, the reader stops once it knows them: nothing read after that counts,
// and what it was asked for reads as a whole reading finds it.
TEST(RoutineDocumentation, AskedForFactsTheReadingStopsOnceItKnowsThem) {
  using enum ArgIntent;
  // What the reading finds when asked for intents of N and A and the dimension of A, and where it
  // tells the next statement's line begins.
  const auto asked = [](const std::string& text, const std::vector<std::string_view>& intents = {"N", "A"},
                        const std::vector<std::string_view>& dimensions = {"A"}) {
    DocumentationReader reader("S");
    // The wishes are set before the first line is read, since they decide where the reading may
    // stop.
    reader.AskFor(intents, dimensions);
    const size_t statement = reader.CommentLines(text, 0, SourceForm::Fixed);
    // Asked before Finish, so that it tells what the comment lines alone have settled.
    std::string found = std::string(reader.Complete() ? "complete" : "incomplete") + ":";
    RoutineDocumentation documentation = reader.Finish();
    // Whatever is not In prints as "=out", which is enough because the texts below mark their
    // arguments only as input or output.
    for (const auto& [name, intent] : documentation.intents) found += " " + name + (intent == In ? "=in" : "=out");
    for (const auto& [name, dimension] : documentation.dimensions) found += " " + name + "(" + dimension.extents + ")";
    return std::make_pair(found + " [" + documentation.summary + "]", statement);
  };
  const std::string known = "*> \\brief S does it.\n*> \\param[in] N\n*> \\param[in] A\n*>  A is REAL array, dimension (N)\n";
  // Each of these lines would show if it were read on: X as a new argument, and A with an intent
  // that contradicts its first.
  const std::string after = "*> \\param[out] X\n*>  X is REAL array, dimension (M)\n*> \\param[out] A\n";
  const std::string statement = "      SUBROUTINE S( N, A )\n      N = 1\n";
  // The position is that of the SUBROUTINE line, past the comments whose facts were dropped:
  // stopping early must not leave the caller in the middle of them.
  EXPECT_EQ(asked(known + after + statement),
            std::make_pair(std::string("complete: N=in A=in A(N) [S does it.]"), (known + after).size()));
  // Not asked for, the lines after count.
  EXPECT_EQ(ReadRoutineDocumentation(known + after, SourceForm::Fixed, "S").intents.size(), 3u);
  // A dimension still to read, a brief that goes on, or one that only names the routine before
  // its Purpose: the reading goes on.
  const std::string briefLast = "*> \\param[in] N\n*> \\param[in] A\n*> \\brief S does it.\n" + after;
  // A's dimension is never given, so the reading stays incomplete and takes X along. The second
  // "\param" for A changes nothing, as the first one stands.
  EXPECT_EQ(asked(briefLast + statement),
            std::make_pair(std::string("incomplete: N=in A=in X=out X(M) [S does it.]"), briefLast.size()));
  // The brief yields just the name, so the summary is still open after A's dimension. The full
  // stop in the Purpose settles it, and the lines of X no longer count.
  EXPECT_EQ(asked("*> \\brief S\n*> \\param[in] N\n*> \\param[in] A\n*>  A is REAL array, dimension (N)\n"
                  "*> \\par Purpose:\n*>  S does it. And more.\n" + after).first,
            "complete: N=in A=in A(N) [S does it.]");
  // With no dimension wanted, the intent of A is the last fact missing, and Q after it is not
  // reported. The brief has to be followed onto its second line, for its first holds the name
  // alone.
  EXPECT_EQ(asked("*> \\brief S\n*>  does it.\n*> \\param[in] N\n*> \\param[in] A\n*> \\param[out] Q\n", {"N", "A"}, {})
                .first,
            "complete: N=in A=in [S does it.]");
  // An intent that a LAPACK 3.1 marker gives may still be overruled by a "\param" line.
  EXPECT_EQ(asked("*> \\brief S does it.\n*  N  (input) INTEGER\n*> \\param[in] A\n*> \\param[out] N\n*> \\param[in] Q\n",
                  {"N", "A"}, {})
                .first,
            "complete: A=in N=out [S does it.]");
}

}  // namespace
}  // namespace brimtal
