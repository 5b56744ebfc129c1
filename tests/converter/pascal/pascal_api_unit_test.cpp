// The API unit: each routine of the raw unit under its Fortran name, with Pascal's
// conventions for the intents its documentation and its INTENT attributes give.
#include "converter/pascal/pascal_api_unit.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "converter/conversion_run.h"
#include "converter/fortran/source_form.h"
#include "helpers/memory_source_store.h"
#include "helpers/temp_folder.h"

namespace brimtal {
namespace {

using testing::MemorySourceStore;
using testing::RecordingHost;

// Runs a conversion over files held in memory and builds the API unit from it. A test fills
// store.files and calls Build; it may change the files and call Build again, because each call
// makes its own ConversionRun over the same store and host.
struct ApiRun {
  MemorySourceStore store;
  RecordingHost host;

  // The tests read the unit after this function has returned, when the run and its parts are gone,
  // so nothing in the result may depend on them.
  PascalApiUnit Build(OutputTarget target = OutputTarget::Gnu) {
    RunOptions options;
    options.target = target;
    ConversionRun run(store, host, options);
    // The run has to come first: the parts the two units are made from are asked of it afterwards.
    run.RunToText("src/*.f");
    const UnitParts parts = run.PartsForUnit();
    // The API unit is built on the raw unit, whose routines it calls under the unit name given
    // here, as in "lapack.DGESV".
    return BuildPascalApiUnit(parts, BuildPascalUnit(parts), "lapack");
  }
};

// The declarations leave the last extent of each array open with a star, so the lengths to check,
// LDA times N for A, N for IPIV and LDB times NRHS for B, have to come from the documented
// dimensions.
const std::string kDgesv =
    "      SUBROUTINE DGESV( N, NRHS, A, LDA, IPIV, B, LDB, INFO )\n"
    "      INTEGER            INFO, LDA, LDB, N, NRHS\n"
    "      INTEGER            IPIV( * )\n"
    "      DOUBLE PRECISION   A( LDA, * ), B( LDB, * )\n"
    "*\n"
    "*  Purpose\n"
    "*  =======\n"
    "*\n"
    "*  DGESV computes the solution to a real system of linear equations\n"
    "*     A * X = B.\n"
    "*\n"
    "*  N       (input) INTEGER\n"
    "*  NRHS    (input) INTEGER\n"
    "*  A       (input/output) DOUBLE PRECISION array, dimension (LDA,N)\n"
    "*  LDA     (input) INTEGER\n"
    "*  IPIV    (output) INTEGER array, dimension (N)\n"
    "*  B       (input/output) DOUBLE PRECISION array, dimension (LDB,NRHS)\n"
    "*  LDB     (input) INTEGER\n"
    "*  INFO    (output) INTEGER\n"
    "*\n"
    "      INFO = 0\n"
    "      END\n";
// The brief names the routine and says no more, so the summary comes from the Purpose, whose '&',
// '<' and '>' must be escaped in the XML comment. The two CHARACTER*(*) arguments need their
// lengths passed to the library after the other arguments.
const std::string kIlaenv =
    "*> \\brief \\b ILAENV\n"
    "*>\n"
    "*> \\par Purpose:\n"
    "*> \\verbatim\n"
    "*> ILAENV chooses problem-dependent parameters & <sizes>.\n"
    "*> \\endverbatim\n"
    "*>\n"
    "*> \\param[in] ISPEC\n"
    "*> \\param[in] NAME\n"
    "*> \\param[in] OPTS\n"
    "*> \\param[in] N1\n"
    "      INTEGER FUNCTION ILAENV( ISPEC, NAME, OPTS, N1 )\n"
    "      CHARACTER*( * )    NAME, OPTS\n"
    "      INTEGER            ISPEC, N1\n"
    "      ILAENV = LEN( NAME )\n"
    "      END\n";
// Tries one argument of each further kind: a text of fixed length, an array of texts, a single
// character and a dummy procedure. INFO is handed to F, yet its documentation as an input holds
// and it stays const. With no Purpose in the comments, the heading gets no summary. NAMES has no
// extent but a star, so no length check is made for it.
const std::string kXerbla =
    "      SUBROUTINE XERBLA( SRNAME, INFO, F, NAMES, TRANS )\n"
    "*     SRNAME (input) CHARACTER*6\n"
    "*     INFO   (input) INTEGER\n"
    "*     NAMES  (input) CHARACTER*8 array\n"
    "*     TRANS  (input) CHARACTER*1\n"
    "      CHARACTER*6        SRNAME\n"
    "      CHARACTER*8        NAMES( * )\n"
    "      CHARACTER          TRANS\n"
    "      INTEGER            INFO\n"
    "      EXTERNAL           F\n"
    "      CALL F( INFO )\n"
    "      END\n";

// Covers three ways of calling: DGESV through the raw unit with array checks, ILAENV through an
// external declaration of its own that takes the text lengths, and XERBLA with a text padded to
// six characters. The raw routines take their scalars by reference, so each const parameter is
// first copied to a local variable such as _N.
TEST(PascalApiUnit, WholeUnit) {
  ApiRun run;
  run.store.files["src/dgesv.f"] = kDgesv;
  run.store.files["src/ilaenv.f"] = kIlaenv;
  run.store.files["src/xerbla.f"] = kXerbla;
  const PascalApiUnit api = run.Build();
  // No documented input is set by its routine or handed to one of the run that changes it, so
  // there is nothing to report.
  EXPECT_TRUE(api.assignedInputs.empty());
  // Compared byte for byte, with CR LF line ends and accents as single bytes. Some literals are
  // split after an escape, as in "\xE9" "e", because C++ would otherwise take the following
  // hexadecimal letter into the escape. For the checks, take LDA = 3 and N = 3: __Times gives 9,
  // an A of 8 values is refused as argument 3, and an A of length 0 passes and is handed over as
  // nil.
  EXPECT_EQ(api.unit.Text("lapack_api"),
      "unit lapack_api;\r\n"
      "{$IFDEF FPC}{$MODE DELPHI}{$ENDIF}\r\n"
      "{$R-}\r\n"
      "\r\n"
      "{ Les routines de l'unit\xE9 lapack aux conventions de Pascal : une entr\xE9" "e scalaire passe\r\n"
      "  par valeur (const : litt\xE9raux et expressions admis), une sortie en out, le reste en\r\n"
      "  var. Un tableau est un tableau ouvert (array of double), pass\xE9 par son premier\r\n"
      "  \xE9l\xE9ment ; un tableau de rang 2 ou plus se passe \xE0 plat, colonne apr\xE8s colonne,\r\n"
      "  comme Fortran le range : l'\xE9l\xE9ment (i, j) d'un tableau A de LDA lignes est\r\n"
      "  A[(i - 1) + (j - 1) * LDA]. Une entr\xE9" "e CHARACTER se passe en AnsiChar (longueur 1)\r\n"
      "  ou en AnsiString. Une proc\xE9" "dure en argument se passe par son adresse (@MaFonction,\r\n"
      "  convention cdecl, param\xE8tres var). }\r\n"
      "\r\n"
      "{ Avant l'appel, chaque routine v\xE9rifie que ses tableaux ont au moins le nombre\r\n"
      "  d'\xE9l\xE9ments que la d\xE9" "claration ou la documentation de la routine Fortran leur\r\n"
      "  donne, et l\xE8ve ELapackError sinon, sans rien appeler ; un tableau vide n'est jamais\r\n"
      "  refus\xE9 (il passe sans adresse). Le symbole NO_ARRAY_LENGTH_CHECKS retire ces\r\n"
      "  v\xE9rifications (fpc -dNO_ARRAY_LENGTH_CHECKS). Pendant l'appel, les exceptions\r\n"
      "  de la virgule flottante sont masqu\xE9" "es, comme Fortran et C les attendent ; le masque\r\n"
      "  et les indicateurs de l'appelant sont r\xE9tablis apr\xE8s. }\r\n"
      "\r\n"
      "interface\r\n"
      "\r\n"
      "uses\r\n"
      "  SysUtils, lapack;\r\n"
      "\r\n"
      "type\r\n"
      "  { Lev\xE9" "e quand une routine refuse un appel : un tableau trop court, ou un argument\r\n"
      "    que la routine Fortran d\xE9" "clare incorrect. }\r\n"
      "  ELapackError = class(SysUtils.Exception)\r\n"
      "  private\r\n"
      "    FRoutine: string;\r\n"
      "    FArgument: integer;\r\n"
      "    FArgumentName: string;\r\n"
      "  public\r\n"
      "    constructor Create(const ARoutine: string; AArgument: integer; const AArgumentName, AReason: string);\r\n"
      "    { Le nom Fortran de la routine (DGESV). }\r\n"
      "    property Routine: string read FRoutine;\r\n"
      "    { La position de l'argument dans l'appel Fortran, \xE0 partir de 1. }\r\n"
      "    property Argument: integer read FArgument;\r\n"
      "    { Son nom Fortran (B) ; vide quand une autre routine que celle appel\xE9" "e l'a refus\xE9. }\r\n"
      "    property ArgumentName: string read FArgumentName;\r\n"
      "  end;\r\n"
      "\r\n"
      "/// <summary>DGESV computes the solution to a real system of linear equations A * X = B.</summary>\r\n"
      "procedure DGESV(const N: integer; const NRHS: integer; var A: array of double; const LDA: integer; var IPIV: array of integer; var B: array of double; const LDB: integer; out INFO: integer);\r\n"
      "\r\n"
      "/// <summary>ILAENV chooses problem-dependent parameters &amp; &lt;sizes&gt;.</summary>\r\n"
      "function ILAENV(const ISPEC: integer; const NAME: AnsiString; const OPTS: AnsiString; const N1: integer): integer;\r\n"
      "\r\n"
      "procedure XERBLA(const SRNAME: AnsiString; const INFO: integer; F: pointer; const NAMES: array of char8; const TRANS: AnsiChar);\r\n"
      "\r\n"
      "implementation\r\n"
      "\r\n"
      "{$Q-}\r\n"
      "{$IF Declared(SetMXCSR)}{$DEFINE API_SSE}{$IFEND}\r\n"
      "{$IFDEF CPU386}{$DEFINE API_X87}{$ENDIF}\r\n"
      "\r\n"
      "type\r\n"
      "  __TCount = Int64;\r\n"
      "  __TFloatingPoint = record\r\n"
      "    {$IFDEF API_SSE}MXCSR: Cardinal;{$ENDIF}\r\n"
      "    {$IFDEF API_X87}ControlWord: Word;{$ENDIF}\r\n"
      "  end;\r\n"
      "  { An exception's message: Free Pascal's run-time library keeps it in an AnsiString in\r\n"
      "    either mode. }\r\n"
      "  __TMessage = {$IFDEF FPC}AnsiString{$ELSE}string{$ENDIF};\r\n"
      "\r\n"
      "function __Text(Value: __TCount): string;\r\n"
      "begin\r\n"
      "  Str(Value, Result);\r\n"
      "end;\r\n"
      "\r\n"
      "constructor ELapackError.Create(const ARoutine: string; AArgument: integer; const AArgumentName, AReason: string);\r\n"
      "begin\r\n"
      "  inherited Create(__TMessage(ARoutine + ', argument ' + __Text(AArgument) + ' (' + AArgumentName + ') : ' + AReason));\r\n"
      "  FRoutine := ARoutine;\r\n"
      "  FArgument := AArgument;\r\n"
      "  FArgumentName := AArgumentName;\r\n"
      "end;\r\n"
      "\r\n"
      "{ Every exception masked (invalid, denormal, division by zero, overflow, underflow,\r\n"
      "  inexact), as a Fortran or C program runs. A control register is loaded only when it\r\n"
      "  changes: a load costs far more than a read. }\r\n"
      "procedure __MaskFloatingPoint(out State: __TFloatingPoint); inline;\r\n"
      "begin\r\n"
      "  {$IFDEF API_SSE}\r\n"
      "  State.MXCSR := GetMXCSR;\r\n"
      "  if State.MXCSR and $1F80 <> $1F80 then SetMXCSR(State.MXCSR or $1F80);\r\n"
      "  {$ENDIF}\r\n"
      "  {$IFDEF API_X87}\r\n"
      "  State.ControlWord := Get8087CW;\r\n"
      "  if State.ControlWord and $3F <> $3F then Set8087CW(State.ControlWord or $3F);\r\n"
      "  {$ENDIF}\r\n"
      "end;\r\n"
      "\r\n"
      "{ The caller's MXCSR as it was, masks and flags; the x87's control word, its flags cleared\r\n"
      "  first (Set8087CW does it) so that none that the call raised traps once unmasked. }\r\n"
      "procedure __RestoreFloatingPoint(const State: __TFloatingPoint); inline;\r\n"
      "begin\r\n"
      "  {$IFDEF API_SSE}\r\n"
      "  if GetMXCSR <> State.MXCSR then SetMXCSR(State.MXCSR);\r\n"
      "  {$ENDIF}\r\n"
      "  {$IFDEF API_X87}\r\n"
      "  if Get8087CW <> State.ControlWord then Set8087CW(State.ControlWord);\r\n"
      "  {$ENDIF}\r\n"
      "end;\r\n"
      "\r\n"
      "function __Max(A, B: __TCount): __TCount; inline;\r\n"
      "begin\r\n"
      "  if A > B then Result := A else Result := B;\r\n"
      "end;\r\n"
      "\r\n"
      "function __Min(A, B: __TCount): __TCount; inline;\r\n"
      "begin\r\n"
      "  if A < B then Result := A else Result := B;\r\n"
      "end;\r\n"
      "\r\n"
      "function __Abs(A: __TCount): __TCount; inline;\r\n"
      "begin\r\n"
      "  if A < 0 then Result := -A else Result := A;\r\n"
      "end;\r\n"
      "\r\n"
      "{ Fortran's integer division; nothing is asked where it would divide by zero. }\r\n"
      "function __Div(A, B: __TCount): __TCount; inline;\r\n"
      "begin\r\n"
      "  if B = 0 then Result := 0 else Result := A div B;\r\n"
      "end;\r\n"
      "\r\n"
      "{ The elements of an array of two extents: none when one of them is 0 or less. }\r\n"
      "function __Times(A, B: __TCount): __TCount; inline;\r\n"
      "begin\r\n"
      "  if (A <= 0) or (B <= 0) then Result := 0 else Result := A * B;\r\n"
      "end;\r\n"
      "\r\n"
      "function __Elements(First: Pointer; Count: NativeInt): Pointer; inline;\r\n"
      "begin\r\n"
      "  if Count > 0 then Result := First else Result := nil;\r\n"
      "end;\r\n"
      "\r\n"
      "procedure __RefuseLength(const Routine: string; Argument: integer; const Name: string; Given, Needed: __TCount);\r\n"
      "begin\r\n"
      "  raise ELapackError.Create(Routine, Argument, Name, 'tableau de ' + __Text(Given) + ' valeurs, il en faut ' +\r\n"
      "    __Text(Needed));\r\n"
      "end;\r\n"
      "\r\n"
      "{ An empty array is never refused: the routine does not reference it in the mode asked. }\r\n"
      "procedure __CheckLength(Given, Needed: __TCount; const Routine: string; Argument: integer; const Name: string); inline;\r\n"
      "begin\r\n"
      "  if (Given > 0) and (Given < Needed) then __RefuseLength(Routine, Argument, Name, Given, Needed);\r\n"
      "end;\r\n"
      "\r\n"
      "type\r\n"
      "  __Pary2double = ^ary2double;\r\n"
      "  __Parychar8 = ^arychar8;\r\n"
      "  __Paryinteger = ^aryinteger;\r\n"
      "\r\n"
      "{ Fortran's CHARACTER*n takes a text as an assignment would: padded with blanks or cut. }\r\n"
      "procedure __PadCopy(const S: AnsiString; var Dest; Size: NativeInt);\r\n"
      "begin\r\n"
      "  FillChar(Dest, Size, ' ');\r\n"
      "  if Length(S) < Size then Size := Length(S);\r\n"
      "  if Size > 0 then Move(Pointer(S)^, Dest, Size);\r\n"
      "end;\r\n"
      "\r\n"
      "procedure DGESV(const N: integer; const NRHS: integer; var A: array of double; const LDA: integer; var IPIV: array of integer; var B: array of double; const LDB: integer; out INFO: integer);\r\n"
      "var\r\n"
      "  _N: integer;\r\n"
      "  _NRHS: integer;\r\n"
      "  _LDA: integer;\r\n"
      "  _LDB: integer;\r\n"
      "  __FloatingPoint: __TFloatingPoint;\r\n"
      "begin\r\n"
      "  {$IFNDEF NO_ARRAY_LENGTH_CHECKS}\r\n"
      "  __CheckLength(Length(A), __Times(__TCount(LDA), __TCount(N)), 'DGESV', 3, 'A');\r\n"
      "  __CheckLength(Length(IPIV), __TCount(N), 'DGESV', 5, 'IPIV');\r\n"
      "  __CheckLength(Length(B), __Times(__TCount(LDB), __TCount(NRHS)), 'DGESV', 6, 'B');\r\n"
      "  {$ENDIF}\r\n"
      "  _N := N;\r\n"
      "  _NRHS := NRHS;\r\n"
      "  _LDA := LDA;\r\n"
      "  _LDB := LDB;\r\n"
      "  __MaskFloatingPoint(__FloatingPoint);\r\n"
      "  try\r\n"
      "    lapack.DGESV(_N, _NRHS, __Pary2double(__Elements(@A, Length(A)))^, _LDA, __Paryinteger(__Elements(@IPIV, Length(IPIV)))^, __Pary2double(__Elements(@B, Length(B)))^, _LDB, INFO);\r\n"
      "  except\r\n"
      "    __RestoreFloatingPoint(__FloatingPoint);\r\n"
      "    raise;\r\n"
      "  end;\r\n"
      "  __RestoreFloatingPoint(__FloatingPoint);\r\n"
      "end;\r\n"
      "\r\n"
      "procedure __FUNC_ILAENV(var RESULT_:integer;var ISPEC:integer;NAME:PAnsiChar;OPTS:PAnsiChar;var N1:integer;l__NAME,l__OPTS:NativeInt);cdecl; external 'lapacklib' name 'func_ilaenv_';\r\n"
      "function ILAENV(const ISPEC: integer; const NAME: AnsiString; const OPTS: AnsiString; const N1: integer): integer;\r\n"
      "var\r\n"
      "  _ISPEC: integer;\r\n"
      "  _NAME: AnsiString;\r\n"
      "  _OPTS: AnsiString;\r\n"
      "  _N1: integer;\r\n"
      "  __FloatingPoint: __TFloatingPoint;\r\n"
      "begin\r\n"
      "  _ISPEC := ISPEC;\r\n"
      "  SetString(_NAME, PAnsiChar(NAME), Length(NAME));\r\n"
      "  SetString(_OPTS, PAnsiChar(OPTS), Length(OPTS));\r\n"
      "  _N1 := N1;\r\n"
      "  __MaskFloatingPoint(__FloatingPoint);\r\n"
      "  try\r\n"
      "    __FUNC_ILAENV(Result, _ISPEC, PAnsiChar(_NAME), PAnsiChar(_OPTS), _N1, Length(_NAME), Length(_OPTS));\r\n"
      "  except\r\n"
      "    __RestoreFloatingPoint(__FloatingPoint);\r\n"
      "    raise;\r\n"
      "  end;\r\n"
      "  __RestoreFloatingPoint(__FloatingPoint);\r\n"
      "end;\r\n"
      "\r\n"
      "procedure XERBLA(const SRNAME: AnsiString; const INFO: integer; F: pointer; const NAMES: array of char8; const TRANS: AnsiChar);\r\n"
      "var\r\n"
      "  _SRNAME: char6;\r\n"
      "  _INFO: integer;\r\n"
      "  _TRANS: char;\r\n"
      "  __FloatingPoint: __TFloatingPoint;\r\n"
      "begin\r\n"
      "  __PadCopy(SRNAME, _SRNAME, SizeOf(_SRNAME));\r\n"
      "  _INFO := INFO;\r\n"
      "  _TRANS := char(TRANS);\r\n"
      "  __MaskFloatingPoint(__FloatingPoint);\r\n"
      "  try\r\n"
      "    lapack.XERBLA(_SRNAME, _INFO, F, __Parychar8(__Elements(@NAMES, Length(NAMES)))^, _TRANS);\r\n"
      "  except\r\n"
      "    __RestoreFloatingPoint(__FloatingPoint);\r\n"
      "    raise;\r\n"
      "  end;\r\n"
      "  __RestoreFloatingPoint(__FloatingPoint);\r\n"
      "end;\r\n"
      "\r\n"
      "end.\r\n");
}

// The heading of the API routine the run declares under the name.
std::string Heading(const PascalApiUnit& api, const std::string& name) {
  const std::string text = api.unit.AfterHeading();
  // The line break before the keyword ties the match to the start of a line. The interface comes
  // before the implementation, so the first hit is the declaration there.
  for (const char* kind : {"\r\nprocedure ", "\r\nfunction "}) {
    // The bracket after the name keeps a longer name that begins the same way from matching.
    const size_t at = text.find(kind + name + "(");
    // Skips the two bytes of the line break and takes the rest of the line. With a match at 100
    // and the next break at 150, the heading is the 48 bytes from 102 on.
    if (at != std::string::npos) return text.substr(at + 2, text.find("\r\n", at + 2) - at - 2);
  }
  // A routine the unit does not declare gives an empty text, which fails a comparison with a
  // heading.
  return std::string();
}

TEST(PascalApiUnit, IntentsMakeConstOutOrVar) {
  ApiRun run;
  // K is documented as an input but assigned, which makes it var and gets it reported. M is
  // assigned as well, but its INTENT( OUT ) overrules the comment, so it is out and not reported.
  // L has no documentation and is not changed, hence const. N is assigned after the END, in OTHER,
  // where the name stands for another routine's argument.
  run.store.files["src/passx.f"] =
      "      SUBROUTINE PASSX( TYPE, S, T, C, W, K, L, M, N )\n"
      "*  TYPE    (input) INTEGER\n"
      "*  S       (output) CHARACTER*4\n"
      "*  T       (input/output) DOUBLE PRECISION\n"
      "*  C       (output) COMPLEX*16\n"
      "*  W       (workspace) DOUBLE PRECISION array\n"
      "*  K       (input) INTEGER: the routine sets it all the same\n"
      "*  M       (input) INTEGER: its INTENT says otherwise\n"
      "*  N       (input) INTEGER: set after the END only\n"
      "      INTEGER TYPE, K, L\n"
      "      INTEGER, INTENT( OUT ) :: M\n"
      "      CHARACTER*4 S\n"
      "      DOUBLE PRECISION T, W( * )\n"
      "      COMPLEX*16 C\n"
      "      K = TYPE\n"
      "      M = K\n"
      "      END\n"
      "      SUBROUTINE OTHER( N )\n"
      "      N = 1\n"
      "      END\n";
  const PascalApiUnit api = run.Build();
  // TYPE is a reserved word in Pascal and gets an underscore. The output text S comes as var while
  // the other scalar outputs, C and M, come as out.
  EXPECT_EQ(Heading(api, "PASSX"),
            "procedure PASSX(const TYPE_: integer; var S: char4; var T: double; out C: TDoubleComplex; "
            "var W: array of double; var K: integer; const L: integer; out M: integer; const N: integer);");
  // An ASSERT, because the lines below read the first element and must not run on an empty list.
  ASSERT_EQ(api.assignedInputs.size(), 1u);
  EXPECT_EQ(api.assignedInputs[0].routine, "PASSX");
  EXPECT_EQ(api.assignedInputs[0].argument, "K");
  EXPECT_EQ(api.assignedInputs[0].fullPath, "src/passx.f");
  // Empty because PASSX assigns K itself; a name here would tell which routine K was handed to.
  EXPECT_EQ(api.assignedInputs[0].passedTo, "");
}

// A library whose comments say nothing of its arguments (tests/e2e/fixtures): a solver that
// hands the ends of its interval to the caller's function, helpers that hand its tolerance
// and its number of halvings on to each other, two routines that call each other.
TEST(PascalApiUnit, InputsOfALibraryThatDocumentsNone) {
  const std::string fixtures = std::string(BRIMTAL_SOURCE_DIR) + "/tests/e2e/fixtures/";
  ApiRun run;
  for (const char* name : {"zerox.f", "zchkx.f", "zhalvx.f", "zstepx.f"})
    run.store.files[std::string("src/") + name] = testing::ReadBytes(fixtures + name);
  const PascalApiUnit api = run.Build();
  // Inputs are reported where the code contradicts the documentation, and these files document
  // none, whatever their routines change.
  EXPECT_TRUE(api.assignedInputs.empty());
  // A and B go to the caller's function, which may change them, so they are var. TOL and MAXIT can
  // be followed through the routines of the run and come out const. INFO is var and not out, since
  // no comment calls it an output.
  EXPECT_EQ(Heading(api, "ZEROX"),
            "procedure ZEROX(F: pointer; var A: double; var B: double; const TOL: double; const MAXIT: integer; "
            "var X: double; var INFO: integer);");
  EXPECT_EQ(Heading(api, "ZCHKX"), "procedure ZCHKX(const TOL: double; const MAXIT: integer; var INFO: integer);");
  // Each of the two hands TOL and LEFT to the other. Such a circle must not by itself turn them
  // into var: neither routine changes them, so both stay const.
  for (const char* name : {"ZHALVX", "ZSTEPX"})
    EXPECT_EQ(Heading(api, name), std::string("procedure ") + name +
                                      "(F: pointer; var LO: double; var HI: double; var FLO: double; const TOL: double; "
                                      "const LEFT: integer; var X: double; var INFO: integer);");
  // Without the routine that checks them, the solver hands its tolerance and size to a routine
  // outside the run, which may change them.
  run.store.files.erase("src/zchkx.f");
  // The same store without one file, converted again. TOL and MAXIT turn from const to var and the
  // rest of the heading stays as it was.
  EXPECT_EQ(Heading(run.Build(), "ZEROX"),
            "procedure ZEROX(F: pointer; var A: double; var B: double; var TOL: double; var MAXIT: integer; "
            "var X: double; var INFO: integer);");
}

TEST(PascalApiUnit, DocumentedInputHandedToARoutineThatChangesIt) {
  ApiRun run;
  // K and N go to the same call but meet different fates: K lands on I, which SETX assigns, and N
  // on J, which SETX merely reads.
  run.store.files["src/docx.f"] =
      "      SUBROUTINE DOCX( K, N, M )\n"
      "*  K       (input) INTEGER\n"
      "*  N       (input) INTEGER\n"
      "*  M       (input) INTEGER\n"
      "      INTEGER K, N, M\n"
      "      CALL SETX( K, N )\n"
      "      CALL OTHERX( M )\n"
      "      END\n";
  run.store.files["src/setx.f"] =
      "      SUBROUTINE SETX( I, J )\n"
      "      INTEGER I, J\n"
      "      I = J\n"
      "      END\n";
  const PascalApiUnit api = run.Build();
  // M goes to a routine outside the run: its documentation holds.
  EXPECT_EQ(Heading(api, "DOCX"), "procedure DOCX(var K: integer; const N: integer; const M: integer);");
  EXPECT_EQ(Heading(api, "SETX"), "procedure SETX(var I: integer; const J: integer);");
  ASSERT_EQ(api.assignedInputs.size(), 1u);
  EXPECT_EQ(api.assignedInputs[0].routine, "DOCX");
  EXPECT_EQ(api.assignedInputs[0].argument, "K");
  // Names the routine of the run through which the documented input gets changed, as DOCX itself
  // does not assign K.
  EXPECT_EQ(api.assignedInputs[0].passedTo, "SETX");
}

TEST(PascalApiUnit, AssumedLengthInputCallsTheLibraryWithItsLength) {
  ApiRun run;
  // Joins three texts that each need a length: the function's own CHARACTER result, a text of
  // assumed length and an array of such texts.
  run.store.files["src/chx.f"] =
      "      CHARACTER FUNCTION CHX( NAME, NAMES )\n"
      "*  NAME    (input) CHARACTER*(*)\n"
      "*  NAMES   (input) CHARACTER*(*) array\n"
      "      CHARACTER*(*) NAME, NAMES( 2 )\n"
      "      CHX = NAME( 1:1 )\n"
      "      END\n";
  // The other target changes how the library is named: the external declaration asks for FUNC_CHX
  // in lapacklib.dll, where the Gnu target of the other tests asks for names like func_ilaenv_ in
  // lapacklib.
  const PascalApiUnit api = run.Build(OutputTarget::Default);
  const std::string text = api.unit.AfterHeading();
  // An array of CHARACTER*(*) has no element length of its own in Pascal, so it is declared with
  // elements of 256 characters.
  EXPECT_EQ(Heading(api, "CHX"), "function CHX(const NAME: AnsiString; const NAMES: array of char256): char;");
  // The hidden lengths stand after the visible arguments and in their order, the result's first.
  EXPECT_NE(text.find("\r\nprocedure __FUNC_CHX(var RESULT_:char;NAME:PAnsiChar;var NAMES:arychar256;"
                      "l__RESULT_,l__NAME,l__NAMES:NativeInt);cdecl; external 'lapacklib.dll' name 'FUNC_CHX';\r\n"),
            std::string::npos)
      << text;
  // The values must follow the order of that declaration: the length of the result, that of NAME's
  // copy, and the fixed 256 for an element of NAMES, which has to agree with char256.
  EXPECT_NE(text.find("\r\n    __FUNC_CHX(Result, PAnsiChar(_NAME), __Parychar256(__Elements(@NAMES, Length(NAMES)))^, "
                      "length(Result), Length(_NAME), "
                      "256);\r\n  except\r\n"),
            std::string::npos)
      << text;
}

void ExpectPieces(const std::string& text, std::initializer_list<const char*> pieces) {
  // The pieces are looked for independently, so neither their order nor what stands between them
  // is tested. On a failure the missing piece is printed with the whole text.
  for (const char* piece : pieces) EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
}

// The documentation and the declarations of HIDE's parameters that hide what it calls.
constexpr const char* kHidingDocumentation =
    "*  CHAR      (input) CHARACTER\n"
    "*  SETSTRING (input) CHARACTER*3\n"
    "*  LAPACK    (input) INTEGER\n"
    "*  RESULT    (output) INTEGER\n"
    "*  CHAR_     (input) INTEGER\n"
    "*  INTEGER   (input) INTEGER\n"
    "*  NAME      (input) CHARACTER*(*)\n"
    "*  N         (input) INTEGER\n";
// Fortran reserves no words, so variables named CHAR or INTEGER are legal here. Two tests put this
// block after the documentation, and the second adds more declarations behind it.
constexpr const char* kHidingDeclarations =
    "      CHARACTER CHAR\n"
    "      CHARACTER*3 SETSTRING\n"
    "      CHARACTER*(*) NAME\n"
    "      INTEGER LAPACK, RESULT, CHAR_, INTEGER, N\n";

TEST(PascalApiUnit, ParametersNeverHideWhatTheirRoutineCalls) {
  // Pascal ignores letter case: a parameter CHAR hides the type char that a copy is declared
  // with, SETSTRING the routine SetString, LAPACK the raw unit, RESULT a function's Result.
  ApiRun run;
  // The first literal is made a std::string because the parts added to it are plain pointers,
  // which C++ cannot add to each other.
  run.store.files["src/hide.f"] =
      std::string("      DOUBLE PRECISION FUNCTION HIDE( CHAR, SETSTRING, LAPACK, RESULT,\n"
                  "     $                                CHAR_, INTEGER, NAME, N )\n") +
      kHidingDocumentation + kHidingDeclarations +
      "      RESULT = 0\n"
      "      END\n";
  // The counterpart: a subroutine has no Result to hide, so its RESULT must keep its name.
  run.store.files["src/plain.f"] =
      "      SUBROUTINE PLAIN( RESULT, N )\n"
      "*  RESULT  (output) INTEGER\n"
      "*  N       (input) INTEGER\n"
      "      INTEGER RESULT, N\n"
      "      END\n";
  const PascalApiUnit api = run.Build();
  const std::string text = api.unit.AfterHeading();
  // CHAR would become CHAR_, but another parameter already has that name, so it gets a second
  // underscore while CHAR_ stays as it is. RESULT likewise passes over RESULT_, the name that the
  // external declarations give to a function's result. SETSTRING, LAPACK and INTEGER need one
  // underscore each.
  EXPECT_EQ(Heading(api, "HIDE"),
            "function HIDE(const CHAR__: AnsiChar; const SETSTRING_: AnsiString; const LAPACK_: integer; "
            "out RESULT__: integer; const CHAR_: integer; const INTEGER_: integer; const NAME: AnsiString; "
            "const N: integer): double;");
  // Shows that the new names are used throughout the body. In "_CHAR__ := char(CHAR__)" the word
  // char has to mean the type, and __PadCopy has to receive the renamed parameter. RESULT__ is an
  // output and goes to the library without a copy.
  ExpectPieces(text, {"  _CHAR__: char;\r\n", "  _SETSTRING_: char3;\r\n", "  _INTEGER_: integer;\r\n",
                      "  _CHAR__ := char(CHAR__);\r\n", "  __PadCopy(SETSTRING_, _SETSTRING_, SizeOf(_SETSTRING_));\r\n",
                      "  __FUNC_HIDE(Result, _CHAR__, _SETSTRING_, _LAPACK_, RESULT__, _CHAR_, _INTEGER_, "
                      "PAnsiChar(_NAME), _N, length(_CHAR__), length(_SETSTRING_), Length(_NAME));\r\n"});
  // Where nothing is hidden, the names stay: a procedure has no Result.
  EXPECT_EQ(Heading(api, "PLAIN"), "procedure PLAIN(out RESULT: integer; const N: integer);");
}

// Past 64 parameters the names are looked up in a set: the same names come out.
TEST(PascalApiUnit, ParametersOfALongListNeverHideWhatTheirRoutineCalls) {
  ApiRun run;
  // The same eight parameters as in the short test, followed by P1 to P70 and N_, which makes 79
  // and so passes the 64.
  std::string source =
      "      DOUBLE PRECISION FUNCTION HIDE( CHAR, SETSTRING, LAPACK, RESULT,\n"
      "     $                                CHAR_, INTEGER, NAME, N";
  // P1 is written here because the list needs a first name without a comma; the loop adds the
  // others from P2 on.
  std::string documentation, declarations = "      INTEGER P1", heading;
  for (int i = 1; i <= 70; ++i) {
    std::string name = "P";
    name += std::to_string(i);
    // Each name gets a continuation line of its own, marked by the '$' in column 6, which keeps
    // the lines within the 72 columns of fixed form.
    source += "\n     $ , " + name;
    documentation += "*  " + name + " (input) INTEGER\n";
    if (i > 1) declarations += "\n     $ , " + name;
    // Builds the expected heading along with the source. Each part begins with a semicolon, as it
    // is put after "const N: integer".
    heading += "; const " + name + ": integer";
  }
  // A parameter P1_ would stand for P1_ whatever came before; N_ is taken by nobody.
  source += "\n     $ , N_ )\n";
  documentation += "*  N_ (input) INTEGER\n";
  declarations += "\n     $ , N_\n";
  // The order counts: the argument list must be closed before the comments, and the additional
  // declarations must follow the shared ones, both ahead of the first executable statement.
  run.store.files["src/hide.f"] = source + kHidingDocumentation + documentation + kHidingDeclarations + declarations +
                                  "      RESULT = 0\n      END\n";
  const PascalApiUnit api = run.Build();
  // The first eight parameters come out exactly as in the short test. N_ keeps its name, because N
  // was not renamed and so does not compete for it.
  EXPECT_EQ(Heading(api, "HIDE"),
            "function HIDE(const CHAR__: AnsiChar; const SETSTRING_: AnsiString; const LAPACK_: integer; "
            "out RESULT__: integer; const CHAR_: integer; const INTEGER_: integer; const NAME: AnsiString; "
            "const N: integer" + heading + "; const N_: integer): double;");
}

TEST(PascalApiUnit, SystemRoutinesAreQualifiedWhereTheLibraryHidesThem) {
  ApiRun run;
  run.store.files["src/ilaenv.f"] = kIlaenv;
  run.store.files["src/xerbla.f"] = kXerbla;
  // The first build is the control: with no library routine that hides one of System's, no call
  // may carry the prefix.
  const std::string plain = run.Build().unit.AfterHeading();
  EXPECT_EQ(plain.find("System."), std::string::npos);
  // A library routine named LENGTH (or MOVE, SIZEOF, SETSTRING, FILLCHAR) would hide System's
  // in every routine of the unit; a parameter named SYSTEM would then hide the unit.
  run.store.files["src/length.f"] =
      "      INTEGER FUNCTION LENGTH( SYSTEM, NAME )\n"
      "*  SYSTEM  (input) INTEGER\n"
      "*  NAME    (input) CHARACTER*(*)\n"
      "      INTEGER SYSTEM\n"
      "      CHARACTER*(*) NAME\n"
      "      LENGTH = LEN( NAME )\n"
      "      END\n";
  // Built from the same store, so ILAENV and XERBLA are still there. Their bodies supply the calls
  // of SetString, SizeOf and the padding routine whose prefixes are checked below.
  const PascalApiUnit api = run.Build();
  const std::string text = api.unit.AfterHeading();
  // The parameter SYSTEM has to give way, since "System.Length" in its own routine would otherwise
  // refer to an integer.
  EXPECT_EQ(Heading(api, "LENGTH"), "function LENGTH(const SYSTEM_: integer; const NAME: AnsiString): integer;");
  // One hidden name is enough to qualify the others too: FillChar, Move, SetString, SizeOf and Str
  // get the prefix although the library declares none of them. They are looked for both in the
  // shared helpers and in the routines.
  ExpectPieces(text, {"  System.FillChar(Dest, Size, ' ');\r\n",
                      "  if System.Length(S) < Size then Size := System.Length(S);\r\n",
                      "  if Size > 0 then System.Move(Pointer(S)^, Dest, Size);\r\n",
                      "  System.SetString(_NAME, PAnsiChar(NAME), System.Length(NAME));\r\n",
                      "_N1, System.Length(_NAME), System.Length(_OPTS));\r\n",
                      "  __PadCopy(SRNAME, _SRNAME, System.SizeOf(_SRNAME));\r\n",
                      "__Parychar8(__Elements(@NAMES, System.Length(NAMES)))^", "  System.Str(Value, Result);\r\n",
                      "  __FUNC_LENGTH(Result, _SYSTEM_, PAnsiChar(_NAME), System.Length(_NAME));\r\n"});
}

TEST(PascalApiUnit, OnlyTheRoutinesTheUnitDeclares) {
  ApiRun run;
  run.store.files["src/qsum.f"] = "      REAL*16 FUNCTION QSUM( N )\n*  N  (input) INTEGER\n      INTEGER N\n      END\n";
  run.store.files["src/vsum.f"] = "      REAL FUNCTION VSUM( N )\n*  N  (input) INTEGER\n      INTEGER N\n      END\n";
  const PascalApiUnit api = run.Build();
  // Searches the whole text and not just the headings, so that neither a summary nor an external
  // declaration of the REAL*16 function may remain.
  EXPECT_EQ(api.unit.AfterHeading().find("QSUM"), std::string::npos);
  // VSUM shows that the unit was built, and that the routine left out does not take its neighbour
  // with it.
  EXPECT_EQ(Heading(api, "VSUM"), "function VSUM(const N: integer): single;");
}

TEST(PascalApiUnit, PlaceAndTextOfTheUnit) {
  // The suffix goes before the extension, which stays as it was given.
  EXPECT_EQ(ApiUnitPathBeside("lapack.pas"), "lapack_api.pas");
  EXPECT_EQ(ApiUnitPathBeside("/home/me/out/Lapack.pp"), "/home/me/out/Lapack_api.pp");
  // A dot in a folder's name starts no extension, whether the separator after it is a backslash
  // or, as in the next line, a slash.
  EXPECT_EQ(ApiUnitPathBeside("C:\\out.d\\lapack"), "C:\\out.d\\lapack_api");
  EXPECT_EQ(ApiUnitPathBeside("out.d/lapack"), "out.d/lapack_api");
  EXPECT_EQ(XmlText("A < B & C > D"), "A &lt; B &amp; C &gt; D");
  // The bytes CE BB are decoded to their code point: 14 * 64 + 59 = 955.
  EXPECT_EQ(XmlText("(T-\xCE\xBBI)x = y"), "(T-&#955;I)x = y");       // UTF-8
  // E9 could open a sequence of three bytes, but a blank follows it, so it stays a single byte.
  // The four bytes from F0 on make one character, 128512.
  EXPECT_EQ(XmlText("caf\xE9 \xF0\x9F\x98\x80"), "caf\xE9 &#128512;");  // CP1252, then a UTF-8 character
}

// A summary is looked at sixteen bytes at a time: a byte to change is found at any place of a
// block, and only from 0xC2 on does a byte start a character reference.
TEST(PascalApiUnit, XmlTextFindsWhatItChangesAnywhere) {
  struct Case {
    const char* byte;
    const char* xml;
  };
  // The references hold decimal code points: C2 A0 gives 2 * 64 + 32 = 160, and F4 8F BF BF gives
  // 1114111, the highest code point of Unicode. The last two cases must come out unchanged.
  const Case cases[] = {{"&", "&amp;"},
                        {"<", "&lt;"},
                        {">", "&gt;"},
                        {"\xC2\xA0", "&#160;"},
                        {"\xE2\x82\xAC", "&#8364;"},
                        {"\xF4\x8F\xBF\xBF", "&#1114111;"},
                        {"\xC1\xA0", "\xC1\xA0"},   // below 0xC2: no UTF-8 sequence
                        {"\xE2\x82", "\xE2\x82"}};  // cut short
  // The text around the bytes is 40 long in total, so the change falls in the first block, in the
  // second, across the border between them and in the rest that fills no block. At 40 nothing
  // follows, which puts the sequence that is cut short at the very end of the text.
  for (const Case& c : cases)
    for (size_t at = 0; at <= 40; ++at) {
      const std::string before(at, 'a'), after(40 - at, 'b');
      EXPECT_EQ(XmlText(before + c.byte + after), before + c.xml + after) << at << " " << c.xml;
    }
}

// The walk that looks into the statements where an argument may be set or handed on, with the
// documentation read until it has told all the unit asks of it, and the reading of every
// statement with the StatementReader and of the whole documentation, give the same unit, over
// the fixtures and the LAPACK trees.
void ExpectSameUnitBothWays(const std::string& root, const std::vector<std::string>& folders) {
  MemorySourceStore store;
  for (const std::string& folder : folders) {
    // A folder that is not there is passed over; the count of routines below catches the case
    // where nothing was read.
    if (!std::filesystem::is_directory(root + "/" + folder)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(root + "/" + folder))
      if (entry.is_regular_file())
        store.files[folder + "/" + entry.path().filename().string()] = testing::ReadBytes(entry.path().string());
  }
  // One pattern to a line. The files were stored under "folder/name" without the root, so the
  // patterns match them wherever the checkout lies.
  std::string patterns;
  for (const std::string& folder : folders) patterns += folder + "/*\r\n";
  // Indexed by readEvery: the walk's unit is at 0 and that of the full reading at 1.
  std::string units[2];
  size_t routines = 0;
  for (const bool readEvery : {false, true}) {
    // Each pass works on its own copy, so nothing that a run writes to its store can reach the
    // other pass.
    MemorySourceStore copy = store;
    RecordingHost host;
    RunOptions options;
    options.target = OutputTarget::Gnu;
    options.acceptPrefixes = true;
    options.readEveryStatement = readEvery;
    ConversionRun run(copy, host, options);
    run.RunToText(patterns);
    const UnitParts parts = run.PartsForUnit();
    TextRooms rooms;
    // The rooms are offered in the walk's pass alone. The other pass gets a null pointer and
    // builds its texts without them, so the comparison also covers building in reused rooms.
    const PascalUnit raw = BuildPascalUnit(parts, readEvery ? nullptr : &rooms);
    routines = raw.declaredRoutines.size();
    // The walk's unit is built in the rooms of the raw unit's texts, as the command line builds it.
    if (!readEvery) rooms.push_back(raw.body);
    // The text is taken here, while the run and its parts still exist, and is all that outlives
    // the pass. In the full reading the rooms handed over are empty.
    units[readEvery] = BuildPascalApiUnit(parts, raw, "lapack", false, std::move(rooms)).unit.AfterHeading();
  }
  // Keeps the comparison from passing on two units that are equal because they are empty.
  EXPECT_GT(routines, 20u) << root;
  // Compares with == inside EXPECT_TRUE, so that a difference does not print two complete units
  // into the log.
  EXPECT_TRUE(units[0] == units[1]) << root << ": the walk and the reading of every statement and line differ";
}

TEST(PascalApiUnit, WalkGivesWhatReadingEveryStatementGives) {
  // Runs before the check for the corpus, so the fixtures are compared even where the rest of the
  // test is skipped.
  ExpectSameUnitBothWays(std::string(BRIMTAL_SOURCE_DIR) + "/tests/e2e", {"fixtures"});
  const std::string corpus = std::string(BRIMTAL_SOURCE_DIR) + "/../shared/corpus";
  if (!std::filesystem::is_directory(corpus + "/lapack-3.1/SRC"))
    GTEST_SKIP() << "no LAPACK trees at " << corpus << " (the shared corpus is not beside this checkout)";
  // Each tree is a run of its own, since the two hold routines of the same names.
  for (const char* tree : {"/lapack-3.1", "/lapack-3.12"})
    ExpectSameUnitBothWays(corpus + tree, {"BLAS/SRC", "SRC", "INSTALL"});
}

}  // namespace
}  // namespace brimtal
