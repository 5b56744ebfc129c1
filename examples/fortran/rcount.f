      RECURSIVE SUBROUTINE RCOUNT( N, TOTAL )
*
*     Adds 1 to N to TOTAL by recursion. The tool does not export
*     RECURSIVE routines unless asked to (--accept-prefixes):
*     without it this file lands in the error list.
*
      INTEGER            N, TOTAL
      IF( N.LE.0 ) RETURN
      TOTAL = TOTAL + N
      CALL RCOUNT( N-1, TOTAL )
      RETURN
      END
