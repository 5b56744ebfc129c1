      SUBROUTINE VSCALE(N, ALPHA, X, INCX)
*
*     Scales the vector X by the scalar ALPHA: X := ALPHA * X.
*
*     .. Scalar Arguments ..
      INTEGER            N, INCX
      DOUBLE PRECISION   ALPHA
*     ..
*     .. Array Arguments ..
      DOUBLE PRECISION   X( * )
*     ..
*     .. Local Scalars ..
      INTEGER            I, IX
*     ..
      IF( N.LE.0 .OR. INCX.LE.0 ) RETURN
      IX = 1
      DO 10 I = 1, N
         X( IX ) = ALPHA*X( IX )
         IX = IX + INCX
   10 CONTINUE
      RETURN
      END
