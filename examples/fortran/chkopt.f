      LOGICAL FUNCTION CHKOPT( OPT, NAME, INFO )
*
*     Tells whether the option letter OPT is one of 'N', 'T' or 'C'.
*     When it is not, sets INFO to -1 and prints the routine's NAME.
*
      CHARACTER          OPT
      CHARACTER*(*)      NAME
      INTEGER            INFO
*
      CHKOPT = OPT.EQ.'N' .OR. OPT.EQ.'T' .OR. OPT.EQ.'C'
      IF( .NOT.CHKOPT ) THEN
         INFO = -1
         WRITE( *, FMT = 9999 ) NAME
      ELSE
         INFO = 0
      END IF
      RETURN
 9999 FORMAT( ' Option not recognised in ', A )
      END
