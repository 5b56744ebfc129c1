{ Calls BLAS routines of a library built from one file that holds the whole of BLAS: functions
  and subroutines that stand after others in their file, through the raw unit and through the
  API unit. The arguments are variables, which both kinds of parameter take. }
program blas_family_calls;
{$mode delphi}{$R-}
uses
  {$IFDEF UNIX}cthreads,{$ENDIF} { links the C library, so that the loader can unload the Fortran library at exit }
  checks,
  converted,
  converted_api;

type
  PArydouble = ^arydouble;
  PAry2double = ^ary2double;
  PAryTDoubleComplex = ^aryTDoubleComplex;

var
  x, y, a, c: array of double;
  zx, zy: array of TDoubleComplex;
  n, m, k, incx, incy, lda, ldc, index: integer;
  alpha, beta, r: double;
  z: TDoubleComplex;
  same: Boolean32;
  ca, cb: char;

begin
  SetLength(x, 3); SetLength(y, 3);
  x[0] := 3; x[1] := 4; x[2] := 12;
  y[0] := 1; y[1] := 2; y[2] := 3;
  n := 3; incx := 1; incy := 1;

  { The raw unit: FUNCTIONs through their FUNC_ wrapper, SUBROUTINEs as they are. }
  r := 0;
  converted.FUNC_DDOT(r, n, PArydouble(@x[0])^, incx, PArydouble(@y[0])^, incy);
  Check(Near(r, 3 + 8 + 36), 'FUNC_DDOT');
  {$IFNDEF LAPACK312} { LAPACK 3.12 writes DNRM2 in free form }
  converted.FUNC_DNRM2(r, n, PArydouble(@x[0])^, incx);
  Check(Near(r, 13), 'FUNC_DNRM2');
  {$ENDIF}
  alpha := 2;
  converted.DAXPY(n, alpha, PArydouble(@x[0])^, incx, PArydouble(@y[0])^, incy);
  Check(Near(y[0], 7) and Near(y[1], 10) and Near(y[2], 27), 'DAXPY');
  index := 0;
  converted.FUNC_IDAMAX(index, n, PArydouble(@x[0])^, incx);
  Check(index = 3, 'FUNC_IDAMAX');
  ca := 'a'; cb := 'A'; same := False;
  converted.FUNC_LSAME(same, ca, cb);
  Check(same, 'FUNC_LSAME');

  { The API unit: the same routines as Pascal functions and procedures. }
  y[0] := 1; y[1] := 2; y[2] := 3;
  Check(Near(DDOT(n, x, incx, y, incy), 3 + 8 + 36), 'DDOT');
  alpha := 0.5;
  DSCAL(n, alpha, x, incx);
  Check(Near(x[0], 1.5) and Near(x[1], 2) and Near(x[2], 6), 'DSCAL');
  Check(Near(DASUM(n, x, incx), 9.5), 'DASUM');
  Check(LSAME('b', 'B'), 'LSAME');

  { C = A * A' with A = [1 2 3; 4 5 6] by columns: [14 32; 32 77] }
  SetLength(a, 6); a[0] := 1; a[1] := 4; a[2] := 2; a[3] := 5; a[4] := 3; a[5] := 6;
  SetLength(c, 4);
  m := 2; k := 3; lda := 2; ldc := 2; alpha := 1; beta := 0;
  DGEMM('N', 'T', m, m, k, alpha, a, lda, a, lda, beta, c, ldc);
  Check(Near(c[0], 14) and Near(c[1], 32) and Near(c[2], 32) and Near(c[3], 77), 'DGEMM');
  ca := 'T'; cb := 'N';
  converted.DGEMM(ca, cb, m, m, m, alpha, PAry2double(@a[0])^, lda, PAry2double(@a[0])^, lda, beta,
                  PAry2double(@c[0])^, ldc);
  Check(Near(c[0], 17) and Near(c[1], 22) and Near(c[3], 29), 'DGEMM raw');

  { Complex functions, x = (1+i, 2), y = (3, i): conjg(x) . y = 3 - i, x . y = 3 + 5i }
  SetLength(zx, 2); SetLength(zy, 2);
  zx[0].re := 1; zx[0].im := 1; zx[1].re := 2; zx[1].im := 0;
  zy[0].re := 3; zy[0].im := 0; zy[1].re := 0; zy[1].im := 1;
  n := 2;
  z := ZDOTC(n, zx, incx, zy, incy);
  Check(Near(z.re, 3) and Near(z.im, -1), 'ZDOTC');
  converted.FUNC_ZDOTU(z, n, PAryTDoubleComplex(@zx[0])^, incx, PAryTDoubleComplex(@zy[0])^, incy);
  Check(Near(z.re, 3) and Near(z.im, 5), 'FUNC_ZDOTU');

  Finish;
end.
