/*
 * Puts together one fixed-form Fortran source from two routines and a BLOCK DATA, each routine
 * with its export directive, and works out the path for it. The routines share their record
 * through the common blocks XRBPOS and XRBNAM, so the declarations of these must stay alike in all
 * three program units. A new call of XERBLA overwrites the record before it.
 */
#include "converter/returning_xerbla.h"

#include "converter/export_block.h"
#include "converter/fortran/arg_table.h"
#include "converter/pascal/api_call_safety.h"

namespace brimtal {

namespace {

// CP1252 comments, as the tool's other texts. Character and numeric variables stand in common
// blocks of their own, as Fortran 77 wants.
constexpr std::string_view kXerbla =
    "      SUBROUTINE XERBLA( SRNAME, INFO )\n"
    "*\n"
    "*     Remplace le XERBLA de LAPACK et BLAS, qui arr\xEAte le programme :\n"
    "*     retient le nom de la routine et la position de l'argument\n"
    "*     refus\xE9, puis rend la main \xE0 la routine, qui rend la main \xE0\n"
    "*     son appelant (les pilotes de LAPACK avec INFO = -position).\n"
    "*     XERBLA_TAKE remet ce relev\xE9 et l'efface. Un seul relev\xE9 pour\n"
    "*     tout le programme : voir le README pour plusieurs fils.\n"
    "*\n"
    "      CHARACTER*(*)      SRNAME\n"
    "      INTEGER            INFO\n"
    "      INTEGER            KEPT, POS\n"
    "      CHARACTER*32       NAME\n"
    "      COMMON /XRBPOS/    KEPT, POS\n"
    "      COMMON /XRBNAM/    NAME\n"
    "      SAVE   /XRBPOS/, /XRBNAM/\n"
    "      KEPT = 1\n"
    "      POS = INFO\n"
    "      NAME = SRNAME\n"
    "      RETURN\n"
    "      END\n";

// Clearing KEPT makes a second call in a row return blanks and 0. The BLOCK DATA sets KEPT to 0 at
// the start, so a call before any XERBLA does the same.
constexpr std::string_view kTake =
    "      SUBROUTINE XERBLA_TAKE( SRNAME, INFO )\n"
    "*\n"
    "*     Le dernier relev\xE9 de XERBLA, effac\xE9 : le nom de la routine et\n"
    "*     la position de l'argument, ou des blancs et 0 sans relev\xE9.\n"
    "*\n"
    "      CHARACTER*(*)      SRNAME\n"
    "      INTEGER            INFO\n"
    "      INTEGER            KEPT, POS\n"
    "      CHARACTER*32       NAME\n"
    "      COMMON /XRBPOS/    KEPT, POS\n"
    "      COMMON /XRBNAM/    NAME\n"
    "      SAVE   /XRBPOS/, /XRBNAM/\n"
    "      IF( KEPT.EQ.1 ) THEN\n"
    "         SRNAME = NAME\n"
    "         INFO = POS\n"
    "      ELSE\n"
    "         SRNAME = ' '\n"
    "         INFO = 0\n"
    "      END IF\n"
    "      KEPT = 0\n"
    "      RETURN\n"
    "      END\n"
    "      BLOCK DATA XRBINI\n"
    "      INTEGER            KEPT, POS\n"
    "      CHARACTER*32       NAME\n"
    "      COMMON /XRBPOS/    KEPT, POS\n"
    "      COMMON /XRBNAM/    NAME\n"
    "      SAVE   /XRBPOS/, /XRBNAM/\n"
    "      DATA               KEPT, POS / 0, 0 /, NAME / ' ' /\n"
    "      END\n";

}  // namespace

// The first export directive goes between the block's start and end, ahead of XERBLA; both
// directives are built with an empty argument table.
std::string ReturningXerblaSource() {
  const ArgTable none;
  std::string source(BlockStart(SourceForm::Fixed));
  source += FortranExportBlock("XERBLA", false, none);
  source += BlockEnd(SourceForm::Fixed);
  source += kXerbla;
  // The second routine's export directive stands before it, as the block's before the first.
  source += FortranExportBlock(kXerblaTakeName, false, none);
  source += kTake;
  return source;
}

std::string XerblaPathBeside(const std::string& unitPath) {
  const size_t folderEnd = unitPath.find_last_of("/\\");
  const size_t dot = unitPath.rfind('.');
  // The dot must come after the last folder separator, so "out.d/lapack" keeps its full name and
  // gives "out.d/lapack_xerbla.f".
  const bool hasExtension = dot != std::string::npos && (folderEnd == std::string::npos || dot > folderEnd + 1);
  return (hasExtension ? unitPath.substr(0, dot) : unitPath) + "_xerbla.f";
}

}  // namespace brimtal
