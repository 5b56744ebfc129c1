/*
 * Answers whether a name is an intrinsic procedure by a binary search in a sorted table of names.
 * An index worked out at compile time from that table narrows each search to the names that share
 * the first letter. A second, short list picks out the intrinsics that may set their arguments
 * when called as functions. The searches are exact and expect upper case, and they hold only while
 * the table stays in ascending character order, where "_" comes after the digits and capital
 * letters: "COUNT" stands before "CO_MAX".
 */
#include "converter/fortran/intrinsic_procedures.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace brimtal {

namespace {

// Every name that gfortran 12's INTRINSIC statement takes, in order (the tests hold the names
// against the installed gfortran).
constexpr std::array<std::string_view, 378> kIntrinsics = {
    "ABORT", "ABS", "ACCESS", "ACHAR", "ACOS", "ACOSD", "ACOSH", "ADJUSTL",
    "ADJUSTR", "AIMAG", "AINT", "ALARM", "ALGAMA", "ALL", "ALLOCATED", "ALOG",
    "ALOG10", "AMAX0", "AMAX1", "AMIN0", "AMIN1", "AMOD", "AND", "ANINT",
    "ANY", "ASIN", "ASIND", "ASINH", "ASSOCIATED", "ATAN", "ATAN2", "ATAN2D",
    "ATAND", "ATANH", "ATOMIC_ADD", "ATOMIC_AND", "ATOMIC_CAS", "ATOMIC_DEFINE", "ATOMIC_FETCH_ADD", "ATOMIC_FETCH_AND",
    "ATOMIC_FETCH_OR", "ATOMIC_FETCH_XOR", "ATOMIC_OR", "ATOMIC_REF", "ATOMIC_XOR", "BACKTRACE", "BESJ0", "BESJ1",
    "BESJN", "BESSEL_J0", "BESSEL_J1", "BESSEL_JN", "BESSEL_Y0", "BESSEL_Y1", "BESSEL_YN", "BESY0",
    "BESY1", "BESYN", "BGE", "BGT", "BIT_SIZE", "BLE", "BLT", "BTEST",
    "CABS", "CCOS", "CCOTAN", "CDABS", "CDCOS", "CDEXP", "CDLOG", "CDSIN",
    "CDSQRT", "CEILING", "CEXP", "CHAR", "CHDIR", "CHMOD", "CLOG", "CMPLX",
    "COMMAND_ARGUMENT_COUNT", "COMPLEX", "CONJG", "COS", "COSD", "COSH", "COTAN", "COTAND",
    "COUNT", "CO_BROADCAST", "CO_MAX", "CO_MIN", "CO_REDUCE", "CO_SUM", "CPU_TIME", "CSHIFT",
    "CSIN", "CSQRT", "CTIME", "DABS", "DACOS", "DACOSD", "DACOSH", "DASIN",
    "DASIND", "DASINH", "DATAN", "DATAN2", "DATAN2D", "DATAND", "DATANH", "DATE_AND_TIME",
    "DBESJ0", "DBESJ1", "DBESJN", "DBESY0", "DBESY1", "DBESYN", "DBLE", "DCMPLX",
    "DCONJG", "DCOS", "DCOSD", "DCOSH", "DCOTAN", "DCOTAND", "DDIM", "DERF",
    "DERFC", "DEXP", "DFLOAT", "DGAMMA", "DIGITS", "DIM", "DIMAG", "DINT",
    "DLGAMA", "DLOG", "DLOG10", "DMAX1", "DMIN1", "DMOD", "DNINT", "DOT_PRODUCT",
    "DPROD", "DREAL", "DSHIFTL", "DSHIFTR", "DSIGN", "DSIN", "DSIND", "DSINH",
    "DSQRT", "DTAN", "DTAND", "DTANH", "DTIME", "EOSHIFT", "EPSILON", "ERF",
    "ERFC", "ERFC_SCALED", "ETIME", "EVENT_QUERY", "EXECUTE_COMMAND_LINE", "EXIT", "EXP", "EXPONENT",
    "EXTENDS_TYPE_OF", "FAILED_IMAGES", "FDATE", "FGET", "FGETC", "FINDLOC", "FLOAT", "FLOOR",
    "FLUSH", "FNUM", "FPUT", "FPUTC", "FRACTION", "FREE", "FSEEK", "FSTAT",
    "FTELL", "GAMMA", "GERROR", "GETARG", "GETCWD", "GETENV", "GETGID", "GETLOG",
    "GETPID", "GETUID", "GET_COMMAND", "GET_COMMAND_ARGUMENT", "GET_ENVIRONMENT_VARIABLE", "GET_TEAM", "GMTIME", "HOSTNM",
    "HUGE", "HYPOT", "IABS", "IACHAR", "IALL", "IAND", "IANY", "IARGC",
    "IBCLR", "IBITS", "IBSET", "ICHAR", "IDATE", "IDIM", "IDINT", "IDNINT",
    "IEOR", "IERRNO", "IFIX", "IMAG", "IMAGE_INDEX", "IMAGE_STATUS", "IMAGPART", "INDEX",
    "INT", "INT2", "INT8", "IOR", "IPARITY", "IRAND", "ISATTY", "ISHFT",
    "ISHFTC", "ISIGN", "ISNAN", "IS_CONTIGUOUS", "IS_IOSTAT_END", "IS_IOSTAT_EOR", "ITIME", "KILL",
    "KIND", "LBOUND", "LCOBOUND", "LEADZ", "LEN", "LEN_TRIM", "LGAMMA", "LGE",
    "LGT", "LINK", "LLE", "LLT", "LNBLNK", "LOC", "LOG", "LOG10",
    "LOGICAL", "LOG_GAMMA", "LONG", "LSHIFT", "LSTAT", "LTIME", "MALLOC", "MASKL",
    "MASKR", "MATMUL", "MAX", "MAX0", "MAX1", "MAXEXPONENT", "MAXLOC", "MAXVAL",
    "MCLOCK", "MCLOCK8", "MERGE", "MERGE_BITS", "MIN", "MIN0", "MIN1", "MINEXPONENT",
    "MINLOC", "MINVAL", "MOD", "MODULO", "MOVE_ALLOC", "MVBITS", "NEAREST", "NEW_LINE",
    "NINT", "NORM2", "NOT", "NULL", "NUM_IMAGES", "OR", "PACK", "PARITY",
    "PERROR", "POPCNT", "POPPAR", "PRECISION", "PRESENT", "PRODUCT", "RADIX", "RAN",
    "RAND", "RANDOM_INIT", "RANDOM_NUMBER", "RANDOM_SEED", "RANGE", "RANK", "REAL", "REALPART",
    "RENAME", "REPEAT", "RESHAPE", "RRSPACING", "RSHIFT", "SAME_TYPE_AS", "SCALE", "SCAN",
    "SECNDS", "SECOND", "SELECTED_CHAR_KIND", "SELECTED_INT_KIND", "SELECTED_REAL_KIND", "SET_EXPONENT", "SHAPE", "SHIFTA",
    "SHIFTL", "SHIFTR", "SHORT", "SIGN", "SIGNAL", "SIN", "SIND", "SINH",
    "SIZE", "SIZEOF", "SLEEP", "SNGL", "SPACING", "SPREAD", "SQRT", "SRAND",
    "STAT", "STOPPED_IMAGES", "STORAGE_SIZE", "SUM", "SYMLNK", "SYSTEM", "SYSTEM_CLOCK", "TAN",
    "TAND", "TANH", "TEAM_NUMBER", "THIS_IMAGE", "TIME", "TIME8", "TINY", "TRAILZ",
    "TRANSFER", "TRANSPOSE", "TRIM", "TTYNAM", "UBOUND", "UCOBOUND", "UMASK", "UNLINK",
    "UNPACK", "VERIFY", "XOR", "ZABS", "ZCOS", "ZCOTAN", "ZEXP", "ZLOG",
    "ZSIN", "ZSQRT",
};

// Searched from front to back, so the order does not matter here. Each of these names also stands
// in the large table; the two lists are not linked, so a change to one does not reach the other.
constexpr std::string_view kFunctionsThatSet[] = {"DTIME", "ETIME", "FGET", "FGETC", "FSTAT",
                                                  "GETCWD", "HOSTNM", "LSTAT", "STAT"};

// Where the names of each first letter begin in the table, and where the last ones end.
constexpr std::array<size_t, 27> MakeLetterStarts() {
  std::array<size_t, 27> starts{};
  size_t at = 0;
  for (size_t letter = 0; letter < 26; ++letter) {
    // A letter starts where the names of the letter before it ended: the "A" names fill 0 to 44,
    // so "B" starts at 45 and "C" at 64. A letter without names, such as "J", gets the same start
    // as the next letter and so an empty range. A name out of letter order would stop the walk and
    // leave the later starts wrong.
    starts[letter] = at;
    while (at < kIntrinsics.size() && static_cast<size_t>(kIntrinsics[at][0] - 'A') == letter) ++at;
  }
  // The extra entry lets the lookup read the start of the next letter as the end of a range for
  // "Z" as well.
  starts[26] = kIntrinsics.size();
  return starts;
}
// Being constexpr, the index is built by the compiler and follows each change to the table by
// itself; only the table's declared size has to be kept in step with its names.
constexpr std::array<size_t, 27> kLetterStarts = MakeLetterStarts();

}  // namespace

// For "BTEST" the letter is 1, so the search covers only the entries from 45 up to, but not
// including, 64.
bool IsIntrinsicProcedure(std::string_view name) {
  // Keeps the index within 0 to 25; an empty name, or one that starts with a small letter, a digit
  // or "_", is no intrinsic.
  if (name.empty() || name[0] < 'A' || name[0] > 'Z') return false;
  const size_t letter = static_cast<size_t>(name[0] - 'A');
  return std::binary_search(kIntrinsics.begin() + static_cast<std::ptrdiff_t>(kLetterStarts[letter]),
                            kIntrinsics.begin() + static_cast<std::ptrdiff_t>(kLetterStarts[letter + 1]), name);
}

// Compares whole names, so "STAT" does not match "FSTAT", and a name outside the list gives false
// whether or not it is an intrinsic.
bool IntrinsicFunctionSetsArguments(std::string_view name) {
  for (std::string_view known : kFunctionsThatSet)
    if (name == known) return true;
  return false;
}

// The span refers to the static table itself, so it stays valid for the whole run and nothing is
// copied.
std::span<const std::string_view> IntrinsicProcedureNames() { return kIntrinsics; }

}  // namespace brimtal
