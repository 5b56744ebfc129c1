{ Calls the fixture routines through the API unit, as a Pascal programmer writes the calls:
  literals for inputs, dynamic and open arrays, functions, out parameters. }
program fixture_api_calls;
{$mode delphi}
uses
  {$IFDEF UNIX}cthreads,{$ENDIF} { links the C library, so that the loader can unload the Fortran library at exit }
  checks,
  converted,
  converted_api;

var
  x, empty: array of double;
  w: array[0..2] of double;
  names: array of char3;
  total, y, a, b, root: double;
  info, code, n: integer;

{ The Fortran side calls it with its arguments by address. }
function Square(var i: integer): double; cdecl;
begin
  Square := i * i;
end;

{ The caller's function for ZEROX: x^3 - 2, which is 0 at the cube root of 2. }
function CubeLessTwo(var x: double): double; cdecl;
begin
  CubeLessTwo := x * x * x - 2;
end;

begin
  SetLength(x, 3);
  x[0] := 1.5; x[1] := 2; x[2] := 4.25;
  APISTX('T', 'Name', 3, x, total, info);
  Check(Near(total, 7.75), 'APISTX total');
  Check(info = 100000 * ord('N') + 4000 + ord('T'), 'APISTX text and its own length');

  { An empty array and an empty text: nothing is read past them. }
  SetLength(empty, 0);
  APISTX('Z', '', 0, empty, total, info);
  Check((total = 0) and (info = ord('Z')), 'APISTX empty');
  APISTX('A', 'x', 2, [10.0, 0.5], total, info);
  Check(Near(total, 10.5) and (info = 100000 * ord('x') + 1000 + ord('A')), 'APISTX open array constructor');

  { CHARACTER*6: padded with blanks or cut, as a Fortran assignment does. }
  w[0] := 3; w[1] := 5; w[2] := 7;
  code := -1;
  APIPDX('AB', code, 3, w);
  Check(code = 111100 + 1000000 * ord(' '), 'APIPDX padded');
  Check((w[0] = 3) and (w[1] = 5) and (w[2] = 7), 'APIPDX restores W');
  APIPDX('ABCDEFGH', code, 0, w);
  Check(code = 1000000 * ord('F'), 'APIPDX cut');

  SetLength(names, 3);
  names[0] := 'ONE'; names[1] := 'TWO'; names[2] := 'SIX';
  Check(APICHX(3, names, 'SIX') = 3, 'APICHX SIX');
  Check(APICHX(3, names, 'TW') = 0, 'APICHX TW padded');
  Check(APICHX(2, names, 'TWO') = 2, 'APICHX TWO');

  total := 1.5;
  APIINX(2, total, y);
  Check(Near(total, 3.5) and Near(y, 7), 'APIINX');

  n := 4;
  Check(Near(CBSUMX(@Square, n), 1 + 4 + 9 + 16), 'CBSUMX callback');

  { A library whose comments say nothing of its arguments: the tolerance and the number of
    halvings pass as literals; the ends of the interval, which the solver hands to the
    caller's function, as variables. }
  a := 1; b := 2;
  ZEROX(@CubeLessTwo, a, b, 1e-13, 100, root, info);
  Check((info = 0) and (abs(root - 1.2599210498948732) < 1e-12), 'ZEROX root');
  ZEROX(@CubeLessTwo, a, b, 0.0, 100, root, info);
  Check(info = -1, 'ZEROX tolerance refused');
  ZEROX(@CubeLessTwo, a, b, 1e-13, 3, root, info);
  Check(info = 2, 'ZEROX out of halvings');

  Finish;
end.
