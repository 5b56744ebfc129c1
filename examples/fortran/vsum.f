      DOUBLE PRECISION FUNCTION VSUM( N, X, INCX )
*
*     Returns the sum of the N elements of X, INCX apart.
*
      INTEGER            N, INCX
      DOUBLE PRECISION   X( * )
*
      INTEGER            I, IX
      DOUBLE PRECISION   TOTAL
*
      TOTAL = 0.0D+0
      IX = 1
      DO 10 I = 1, N
         TOTAL = TOTAL + X( IX )
         IX = IX + INCX
   10 CONTINUE
      VSUM = TOTAL
      RETURN
      END
