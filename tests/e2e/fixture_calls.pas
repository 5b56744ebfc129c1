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

  Finish;
end.
