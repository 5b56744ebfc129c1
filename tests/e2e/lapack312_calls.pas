{ Calls routines of today's LAPACK through the generated unit: free-form sources (their own
  kind constants, LA_CONSTANTS, LA_XISNAN), a RECURSIVE routine and a classic driver. }
program lapack312_calls;
{$mode delphi}{$H-}{$R-}
uses
  cthreads, { links the C library, so that the loader can unload the Fortran library at exit }
  checks,
  converted;

type
  PArydouble = ^arydouble;
  PAry2double = ^ary2double;
  PAryinteger = ^aryinteger;
  PAryTDoubleComplex = ^aryTDoubleComplex;

var
  a: array[0..8] of double;
  b, x: array[0..2] of double;
  zx: array[0..1] of TDoubleComplex;
  ipiv: array[0..2] of integer;
  n, m, nrhs, lda, ldb, incx, info: integer;
  r, ra, rb, c, s, f, g, scale, sumsq: double;

begin
  x[0] := 3; x[1] := 4; x[2] := 12; n := 3; incx := 1;
  FUNC_DNRM2(r, n, PArydouble(@x[0])^, incx);
  Check(Near(r, 13), 'FUNC_DNRM2');

  zx[0].re := 3; zx[0].im := 4; zx[1].re := 0; zx[1].im := 12; n := 2;
  FUNC_DZNRM2(r, n, PAryTDoubleComplex(@zx[0])^, incx);
  Check(Near(r, 13), 'FUNC_DZNRM2');

  ra := 3; rb := 4;
  DROTG(ra, rb, c, s);
  Check(Near(ra, 5) and Near(c, 0.6) and Near(s, 0.8), 'DROTG');

  f := 3; g := 4;
  DLARTG(f, g, c, s, r);
  Check(Near(r, 5) and Near(c, 0.6) and Near(s, 0.8), 'DLARTG');

  x[0] := 3; x[1] := 4; n := 2; scale := 1; sumsq := 0;
  DLASSQ(n, PArydouble(@x[0])^, incx, scale, sumsq);
  Check(Near(scale * scale * sumsq, 25), 'DLASSQ');

  { LU of [4 3; 6 3] (by columns) with partial pivoting: rows swapped, L21 = 2/3, U = [6 3; 0 1] }
  a[0] := 4; a[1] := 6; a[2] := 3; a[3] := 3;
  m := 2; n := 2; lda := 2; info := -99;
  DGETRF2(m, n, PAry2double(@a[0])^, lda, PAryinteger(@ipiv[0])^, info);
  Check(info = 0, 'DGETRF2 info');
  Check((ipiv[0] = 2) and Near(a[0], 6) and Near(a[1], 2 / 3) and Near(a[2], 3) and Near(a[3], 1), 'DGETRF2 LU');

  { 2x + y + z = 5, x + 3y + 2z = 10, x = 1: x = 1, y = 3, z = 0; A by columns }
  a[0] := 2; a[1] := 1; a[2] := 1;
  a[3] := 1; a[4] := 3; a[5] := 0;
  a[6] := 1; a[7] := 2; a[8] := 0;
  b[0] := 5; b[1] := 10; b[2] := 1;
  n := 3; nrhs := 1; lda := 3; ldb := 3; info := -99;
  DGESV(n, nrhs, PAry2double(@a[0])^, lda, PAryinteger(@ipiv[0])^, PAry2double(@b[0])^, ldb, info);
  Check(info = 0, 'DGESV info');
  Check(Near(b[0], 1) and Near(b[1], 3) and Near(b[2], 0), 'DGESV solution');

  Finish;
end.
