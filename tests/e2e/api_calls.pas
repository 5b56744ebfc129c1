{ Calls LAPACK and BLAS through the API unit as a Pascal programmer writes the calls: literals
  for inputs, dynamic arrays set with SetLength, functions that return their value. LAPACK 3.1
  documents no argument of its level 1 BLAS: the unit reads its inputs from the code, and
  literals pass there too. }
program api_calls;
{$mode delphi}
uses
  {$IFDEF UNIX}cthreads,{$ENDIF} { links the C library, so that the loader can unload the Fortran library at exit }
  checks,
  converted,
  converted_api;

var
  a, b, c, x, y, w, work, wr, wi, vs, rwork, empty: array of double;
  za, zb, zx, zy, zwork: array of TDoubleComplex;
  ipiv: array of integer;
  bwork: array of Boolean32;
  info, sdim, n, incx, incy: integer;
  z: TDoubleComplex;

{ DGEES's SELECT: LAPACK calls it with the real and the imaginary part of an eigenvalue. }
function PositiveReal(var re, im: double): Boolean32; cdecl;
begin
  PositiveReal := re > 0;
end;

procedure SetValues(var v: array of double; const values: array of double);
var
  i: integer;
begin
  for i := 0 to High(values) do v[i] := values[i];
end;

begin
  { Level 1: a dot product and a norm; on empty arrays, nothing is read. }
  SetLength(x, 3); SetLength(y, 3);
  SetValues(x, [3, 4, 12]); SetValues(y, [1, 2, 3]);
  n := 3; incx := 1; incy := 1;
  Check(Near(DDOT(n, x, incx, y, incy), 3 + 8 + 36), 'DDOT');
  Check(Near(DNRM2(n, x, incx), 13), 'DNRM2');
  SetLength(empty, 0); n := 0;
  Check(DDOT(n, empty, incx, empty, incy) = 0, 'DDOT empty');
  Check(Near(DNRM2(3, x, 1), 13), 'DNRM2 literals');
  Check(Near(DDOT(2, x, 1, y, 1), 3 + 8), 'DDOT literals');
  DSCAL(3, 2.0, x, 1);
  Check(Near(x[0], 6) and Near(x[1], 8) and Near(x[2], 24), 'DSCAL literals');
  DAXPY(3, 2.0, x, 1, y, 1);
  Check(Near(y[0], 13) and Near(y[1], 18) and Near(y[2], 51), 'DAXPY literals');
  { x := 0.6 x + 0.8 y, y := 0.6 y - 0.8 x, on the first two elements }
  DROT(2, x, 1, y, 1, 0.6, 0.8);
  Check(Near(x[0], 14) and Near(x[1], 19.2) and Near(y[0], 3) and Near(y[1], 4.4), 'DROT literals');
  Check(Near(x[2], 24) and Near(y[2], 51), 'DROT leaves the rest');

  { Level 2 and 3: A = [1 2 3; 4 5 6] by columns. }
  SetLength(a, 6); SetValues(a, [1, 4, 2, 5, 3, 6]);
  SetValues(x, [1, 1, 2]); SetLength(y, 2); SetValues(y, [10, 20]);
  DGEMV('N', 2, 3, 1.0, a, 2, x, 1, 0.5, y, 1);
  Check(Near(y[0], 9 + 5) and Near(y[1], 21 + 10), 'DGEMV N');
  SetLength(w, 3);
  DGEMV('T', 2, 3, 2.0, a, 2, [1.0, 1.0], 1, 0.0, w, 1);
  Check(Near(w[0], 10) and Near(w[1], 14) and Near(w[2], 18), 'DGEMV T');
  { C = A * A' (2 x 2), then C = A' * A (3 x 3) }
  SetLength(c, 9);
  DGEMM('N', 'T', 2, 2, 3, 1.0, a, 2, a, 2, 0.0, c, 2);
  Check(Near(c[0], 14) and Near(c[1], 32) and Near(c[2], 32) and Near(c[3], 77), 'DGEMM N T');
  DGEMM('T', 'N', 3, 3, 2, 1.0, a, 2, a, 2, 0.0, c, 3);
  Check(Near(c[0], 17) and Near(c[4], 29) and Near(c[8], 45) and Near(c[3], 22), 'DGEMM T N');

  { 2x + y + z = 5, x + 3y + 2z = 10, x = 1: x = 1, y = 3, z = 0 }
  SetLength(a, 9); SetValues(a, [2, 1, 1, 1, 3, 0, 1, 2, 0]);
  SetLength(b, 3); SetValues(b, [5, 10, 1]);
  SetLength(ipiv, 3);
  info := -99;
  DGESV(3, 1, a, 3, ipiv, b, 3, info);
  Check(info = 0, 'DGESV info');
  Check(Near(b[0], 1) and Near(b[1], 3) and Near(b[2], 0), 'DGESV solution');

  { Cholesky of [4 2; 2 3], then [4 2; 2 3] x = [2; 1]: x = [0.5; 0] }
  SetLength(a, 4); SetValues(a, [4, 2, 2, 3]);
  DPOTRF('L', 2, a, 2, info);
  Check((info = 0) and Near(a[0], 2) and Near(a[1], 1), 'DPOTRF');
  SetLength(b, 2); SetValues(b, [2, 1]);
  DPOTRS('L', 2, 1, a, 2, b, 2, info);
  Check((info = 0) and Near(b[0], 0.5) and Near(b[1], 0), 'DPOTRS');

  { Eigenvalues of [2 1; 1 2]: 1 and 3, eigenvectors (1, -1) and (1, 1) over sqrt(2) }
  SetValues(a, [2, 1, 1, 2]);
  SetLength(w, 2); SetLength(work, 10);
  DSYEV('V', 'U', 2, a, 2, w, work, 10, info);
  Check((info = 0) and Near(w[0], 1) and Near(w[1], 3), 'DSYEV values');
  Check(Near(abs(a[0]), sqrt(0.5)) and Near(a[0], -a[1]) and Near(a[2], a[3]), 'DSYEV vectors');

  { (1+i) z1 = 2, 2 z2 = 4i: z1 = 1 - i, z2 = 2i }
  SetLength(za, 4); SetLength(zb, 2);
  za[0].re := 1; za[0].im := 1; za[1].re := 0; za[1].im := 0;
  za[2].re := 0; za[2].im := 0; za[3].re := 2; za[3].im := 0;
  zb[0].re := 2; zb[0].im := 0; zb[1].re := 0; zb[1].im := 4;
  ZGESV(2, 1, za, 2, ipiv, zb, 2, info);
  Check(info = 0, 'ZGESV info');
  Check(Near(zb[0].re, 1) and Near(zb[0].im, -1) and Near(zb[1].re, 0) and Near(zb[1].im, 2), 'ZGESV solution');

  { Hermitian [2 i; -i 2]: eigenvalues 1 and 3 }
  za[0].re := 2; za[0].im := 0; za[1].re := 0; za[1].im := -1;
  za[2].re := 0; za[2].im := 1; za[3].re := 2; za[3].im := 0;
  SetLength(zwork, 10); SetLength(rwork, 4);
  ZHEEV('N', 'U', 2, za, 2, w, zwork, 10, rwork, info);
  Check((info = 0) and Near(w[0], 1) and Near(w[1], 3), 'ZHEEV');

  { conjg(1+2i) (3+4i) + conjg(i) (2) = 11 - 2i - 2i = 11 - 4i }
  SetLength(zx, 2); SetLength(zy, 2);
  zx[0].re := 1; zx[0].im := 2; zx[1].re := 0; zx[1].im := 1;
  zy[0].re := 3; zy[0].im := 4; zy[1].re := 2; zy[1].im := 0;
  n := 2;
  z := ZDOTC(n, zx, incx, zy, incy);
  Check(Near(z.re, 11) and Near(z.im, -4), 'ZDOTC');

  Check(LSAME('a', 'A') and not LSAME('a', 'B'), 'LSAME');
  { The block size of DGETRF, and the crossover point, as LAPACK's own routines ask: the names
    pass with their own lengths. }
  Check(ILAENV(1, 'DGETRF', ' ', 100, 100, -1, -1) = 64, 'ILAENV block size');
  Check(ILAENV(3, 'DGEQRF', ' ', 100, 100, -1, -1) = 128, 'ILAENV crossover');
  Check(ILAENV(1, 'XXXXXX', ' ', 100, -1, -1, -1) = 1, 'ILAENV unknown routine');

  { Schur form with the eigenvalues of positive real part first: 4 and 1 of 4, -3, 1. VS, not
    referenced with JOBVS = 'N', is empty: the API unit asks a VS of LDVS*N elements otherwise. }
  SetLength(a, 9); SetValues(a, [4, 0, 0, 1, -3, 0, 2, 1, 1]);
  SetLength(wr, 3); SetLength(wi, 3); SetLength(vs, 0); SetLength(work, 30); SetLength(bwork, 3);
  DGEES('N', 'S', @PositiveReal, 3, a, 3, sdim, wr, wi, vs, 1, work, 30, bwork, info);
  Check(info = 0, 'DGEES info');
  Check(sdim = 2, 'DGEES SDIM');
  Check((wr[0] > 0) and (wr[1] > 0) and Near(wr[2], -3) and Near(wr[0] + wr[1], 5), 'DGEES eigenvalues');

  Finish;
end.
