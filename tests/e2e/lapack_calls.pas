{ Solves small systems and calls a few LAPACK and BLAS routines through the generated unit. }
program lapack_calls;
{$mode delphi}{$H-}{$R-}
uses
  {$IFDEF UNIX}cthreads,{$ENDIF} { links the C library, so that the loader can unload the Fortran library at exit }
  checks,
  converted;

type
  PAry2double = ^ary2double;
  PArydouble = ^arydouble;
  PArysingle = ^arysingle;
  PAryinteger = ^aryinteger;
  PAry2TDoubleComplex = ^ary2TDoubleComplex;
  PAryBoolean32 = ^aryBoolean32;

var
  a: array[0..8] of double;
  b: array[0..2] of double;
  ipiv: array[0..2] of integer;
  n, nrhs, lda, ldb, info, incx: integer;
  za: array[0..3] of TDoubleComplex;
  zb: array[0..1] of TDoubleComplex;
  x: array[0..2] of double;
  r: double;
  sx: array[0..2] of single;
  sa: single;
  same: Boolean32;
  ca, cb: char;
  wr, wi: array[0..2] of double;
  vs: array[0..0] of double;
  work: array[0..29] of double;
  bwork: array[0..2] of Boolean32;
  sdim, ldvs, lwork: integer;

{ DGEES's SELECT: LAPACK calls it with the real and the imaginary part of an eigenvalue. }
function PositiveReal(var re, im: double): Boolean32; cdecl;
begin
  PositiveReal := re > 0;
end;

begin
  { 2x + y + z = 5, x + 3y + 2z = 10, x = 1: x = 1, y = 3, z = 0; A by columns }
  a[0] := 2; a[1] := 1; a[2] := 1;
  a[3] := 1; a[4] := 3; a[5] := 0;
  a[6] := 1; a[7] := 2; a[8] := 0;
  b[0] := 5; b[1] := 10; b[2] := 1;
  n := 3; nrhs := 1; lda := 3; ldb := 3; info := -99;
  DGESV(n, nrhs, PAry2double(@a[0])^, lda, PAryinteger(@ipiv[0])^, PAry2double(@b[0])^, ldb, info);
  Check(info = 0, 'DGESV info');
  Check(Near(b[0], 1) and Near(b[1], 3) and Near(b[2], 0), 'DGESV solution');

  { (1+i) z1 = 2, 2 z2 = 4i: z1 = 1 - i, z2 = 2i }
  za[0].re := 1; za[0].im := 1; za[1].re := 0; za[1].im := 0;
  za[2].re := 0; za[2].im := 0; za[3].re := 2; za[3].im := 0;
  zb[0].re := 2; zb[0].im := 0; zb[1].re := 0; zb[1].im := 4;
  n := 2; nrhs := 1; lda := 2; ldb := 2; info := -99;
  ZGESV(n, nrhs, PAry2TDoubleComplex(@za[0])^, lda, PAryinteger(@ipiv[0])^, PAry2TDoubleComplex(@zb[0])^, ldb, info);
  Check(info = 0, 'ZGESV info');
  Check(Near(zb[0].re, 1) and Near(zb[0].im, -1) and Near(zb[1].re, 0) and Near(zb[1].im, 2), 'ZGESV solution');

  x[0] := 3; x[1] := 4; x[2] := 12; n := 3; incx := 1;
  FUNC_DNRM2(r, n, PArydouble(@x[0])^, incx);
  Check(Near(r, 13), 'FUNC_DNRM2');

  ca := 'a'; cb := 'A';
  FUNC_LSAME(same, ca, cb);
  Check(same, 'FUNC_LSAME a A');
  cb := 'B';
  FUNC_LSAME(same, ca, cb);
  Check(not same, 'FUNC_LSAME a B');

  ca := 'E';
  FUNC_DLAMCH(r, ca);
  Check((r > 1e-17) and (r < 1e-15), 'FUNC_DLAMCH E');
  ca := 'B';
  FUNC_DLAMCH(r, ca);
  Check(Near(r, 2), 'FUNC_DLAMCH B');

  sx[0] := 1; sx[1] := 2; sx[2] := 3; sa := 2.5; n := 3; incx := 1;
  SSCAL(n, sa, PArysingle(@sx[0])^, incx);
  Check((sx[0] = 2.5) and (sx[1] = 5) and (sx[2] = 7.5), 'SSCAL');

  { Schur form with the eigenvalues of positive real part first: 4 and 1 of 4, -3, 1 }
  a[0] := 4; a[1] := 0; a[2] := 0;
  a[3] := 1; a[4] := -3; a[5] := 0;
  a[6] := 2; a[7] := 1; a[8] := 1;
  ca := 'N'; cb := 'S'; n := 3; lda := 3; ldvs := 1; lwork := 30; sdim := -1; info := -99;
  DGEES(ca, cb, @PositiveReal, n, PAry2double(@a[0])^, lda, sdim, PArydouble(@wr[0])^, PArydouble(@wi[0])^,
        PAry2double(@vs[0])^, ldvs, PArydouble(@work[0])^, lwork, PAryBoolean32(@bwork[0])^, info);
  Check(info = 0, 'DGEES info');
  Check(sdim = 2, 'DGEES SDIM');
  Check((wr[0] > 0) and (wr[1] > 0) and Near(wr[2], -3) and Near(wr[0] + wr[1], 5), 'DGEES eigenvalues');

  Finish;
end.
