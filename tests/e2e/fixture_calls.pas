{ Calls every fixture routine through the generated unit and checks what comes back. }
program fixture_calls;
{$mode delphi}{$H-}{$R-}
uses
  {$IFDEF UNIX}cthreads,{$ENDIF} { links the C library, so that the loader can unload the Fortran library at exit }
  checks,
  converted;

type
  PArydouble = ^arydouble;
  PArysingle = ^arysingle;
  PAry2double = ^ary2double;
  PAryTDoubleComplex = ^aryTDoubleComplex;
  PAryinteger = ^aryinteger;
  PArychar4 = ^arychar4;
  PAryTComplex = ^aryTComplex;

var
  n, m, lda, info, i1, i2, i3, i4, i5, i6, iresult, inArg, outArg, typeArg: integer;
  da, r, a1, a2, a3, a4, a5, a6: double;
  dx, dy: array[0..2] of double;
  sa: single;
  sx: array[0..3] of single;
  amat: array[0..5] of double;
  ca, cb: char;
  flag, logical: Boolean32;
  zx: array[0..2] of TDoubleComplex;
  z: TDoubleComplex;
  name: char256;
  srname: char6;
  iseed: array[0..3] of integer;
  names: array[0..2] of char4;
  key: char4;
  sr, sxv: single;
  cv, cw: array[0..1] of TComplex;
  cmat: array[0..3] of single;
  zr, zi: double;

{ Routines the Fortran side calls back, with its calling convention: arguments by address. }
function Square(var i: integer): double; cdecl;
begin
  Square := i * i;
end;

procedure DoubleAll(var n: integer; var x: arydouble); cdecl;
var
  i: integer;
begin
  for i := 0 to n - 1 do
    PArydouble(@x)^[i] := 2 * PArydouble(@x)^[i];
end;

function Half(var x: single): single; cdecl;
begin
  Half := x / 2;
end;

begin
  n := 3; da := 2;
  dx[0] := 1; dx[1] := 2; dx[2] := 3;
  dy[0] := 10; dy[1] := 20; dy[2] := 30;
  DAXPYX(n, da, PArydouble(@dx[0])^, PArydouble(@dy[0])^);
  Check(Near(dy[0], 12) and Near(dy[1], 24) and Near(dy[2], 36), 'DAXPYX');

  n := 4; sa := 0.5;
  sx[0] := 2; sx[1] := 4; sx[2] := 6; sx[3] := 8;
  SSCALX(n, sa, PArysingle(@sx[0])^);
  Check((sx[0] = 1) and (sx[1] = 2) and (sx[2] = 3) and (sx[3] = 4), 'SSCALX');

  n := 3;
  FUNC_DDOTX(r, n, PArydouble(@dx[0])^, PArydouble(@dy[0])^);
  Check(Near(r, 12 + 48 + 108), 'FUNC_DDOTX');

  ca := 'q'; cb := 'Q';
  FUNC_LSAMEX(flag, ca, cb);
  Check(flag, 'FUNC_LSAMEX q Q');
  cb := 'R';
  FUNC_LSAMEX(flag, ca, cb);
  Check(not flag, 'FUNC_LSAMEX q R');

  n := 3;
  zx[0].re := 1; zx[0].im := 2;
  zx[1].re := 3; zx[1].im := -4;
  zx[2].re := 0.5; zx[2].im := 0.25;
  FUNC_ZSUMX(z, n, PAryTDoubleComplex(@zx[0])^);
  Check(Near(z.re, 4.5) and Near(z.im, -1.75), 'FUNC_ZSUMX');

  i1 := 1; i2 := 2; i3 := 3; i4 := 4; i5 := 5; i6 := 6;
  FillChar(name, SizeOf(name), ' ');
  name[1] := 'A';
  FUNC_ILENX(iresult, i1, i2, i3, i4, i5, i6, name);
  Check(iresult = 256021, 'FUNC_ILENX');
  name[1] := 'Z';
  FUNC_ILENX(iresult, i1, i2, i3, i4, i5, i6, name);
  Check(iresult = -256021, 'FUNC_ILENX Z');

  da := 21.25;
  FUNC_DTWICE(r, da);
  Check(Near(r, 42.5), 'FUNC_DTWICE');

  logical := True;
  FUNC_LNOTX(flag, logical);
  Check(not flag, 'FUNC_LNOTX True');
  logical := False;
  FUNC_LNOTX(flag, logical);
  Check(flag, 'FUNC_LNOTX False');

  srname := 'DGEMM ';
  XNAMEX(srname, info);
  Check(info = 6000 + ord('D'), 'XNAMEX');

  m := 2; n := 3; lda := 2;
  { A = [1 2 3; 4 5 6], by columns }
  amat[0] := 1; amat[1] := 4; amat[2] := 2; amat[3] := 5; amat[4] := 3; amat[5] := 6;
  dx[0] := 1; dx[1] := 1; dx[2] := 2;
  DMATVX(m, n, PAry2double(@amat[0])^, lda, PArydouble(@dx[0])^, PArydouble(@dy[0])^);
  Check(Near(dy[0], 9) and Near(dy[1], 21), 'DMATVX');

  inArg := 1; outArg := 20; typeArg := 300;
  FUNC_IADDX(iresult, inArg, outArg, typeArg);
  Check(iresult = 321, 'FUNC_IADDX');

  a1 := 1; a2 := 2; a3 := 4; a4 := 8; a5 := 16; a6 := 32;
  FUNC_DSUMLX(r, a1, a2, a3, a4, a5, a6);
  Check(Near(r, 63), 'FUNC_DSUMLX');

  iseed[0] := 1; iseed[1] := 2; iseed[2] := 3; iseed[3] := 4; n := 2;
  ISEEDX(PAryinteger(@iseed[0])^, n, PArydouble(@dx[0])^);
  Check(Near(dx[0], 11) and Near(dx[1], 12), 'ISEEDX values');
  Check((iseed[0] = 2) and (iseed[3] = 5), 'ISEEDX seeds');

  names[0] := 'ABCD'; names[1] := 'WXYZ'; names[2] := 'KLMN'; n := 3;
  key := 'WXYZ';
  FUNC_CHFNDX(iresult, PArychar4(@names[0])^, n, key);
  Check(iresult = 2, 'FUNC_CHFNDX WXYZ');
  key := 'KLMN';
  FUNC_CHFNDX(iresult, PArychar4(@names[0])^, n, key);
  Check(iresult = 3, 'FUNC_CHFNDX KLMN');

  n := 4;
  FUNC_CBSUMX(r, @Square, n);
  Check(Near(r, 1 + 4 + 9 + 16), 'FUNC_CBSUMX callback');

  n := 3; dx[0] := 1; dx[1] := 2; dx[2] := 3;
  CBCALX(n, PArydouble(@dx[0])^, @DoubleAll);
  Check(Near(dx[0], 4) and Near(dx[1], 8) and Near(dx[2], 12), 'CBCALX callback');

  sxv := 3.5;
  FUNC_EVFUNX(sr, @Half, sxv);
  Check(sr = 3.5, 'FUNC_EVFUNX callback');

  da := 1.5; n := 3;
  IMPDX(da, PArydouble(@dy[0])^, n);
  Check(Near(dy[0], 1.5) and Near(dy[1], 3) and Near(dy[2], 4.5), 'IMPDX');

  cv[0].re := 1; cv[0].im := 2; cv[1].re := 3; cv[1].im := 4;
  cw[0].re := 10; cw[0].im := 20; cw[1].re := 30; cw[1].im := 40;
  CMPLXX(PAryTComplex(@cv[0])^, PAryTComplex(@cw[0])^, n);
  Check((cw[0].re = 11) and (cw[0].im = 22) and (cw[1].re = 33) and (cw[1].im = 44), 'CMPLXX');

  n := 3; m := 2;
  cmat[0] := 1; cmat[1] := 2; cmat[2] := 3; cmat[3] := 4.5;
  FUNC_NESTX(sr, n, m, PArysingle(@cmat[0])^);
  Check(sr = 10.5, 'FUNC_NESTX');

  zr := 3; zi := 4;
  FUNC_ZABS(r, zr, zi);
  Check(Near(r, 5), 'FUNC_ZABS');

  Finish;
end.
