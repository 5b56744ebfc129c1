{ The cost of a call through the API unit against the same call through the raw unit: DDOT of 3
  elements and DGEMM of 4 x 4, in nanoseconds per call, each the median of several rounds of many
  calls. bench/api-calls makes the three API units it compares, under names of their own: with
  the length checks, without them (NO_ARRAY_LENGTH_CHECKS), and over the XERBLA that returns. }
program api_call_cost;
{$mode delphi}
uses
  {$IFDEF UNIX}cthreads,{$ENDIF}
  SysUtils,
  lapack,
  lapack_api,
  lapack_api_nochecks,
  lapack_api_xerbla;

type
  PArydouble = ^arydouble;
  PAry2double = ^ary2double;
  TCall = procedure;

const
  Rounds = 9;
  DdotCalls = 2000000;
  DgemmCalls = 400000;
  Ways: array[0..3] of string = ('raw unit', 'API unit', 'API unit, no length checks', 'API unit, --xerbla');

var
  x, y, a, b, c: array of double;
  n, incx, incy, four: integer;
  alpha, beta, sum: double;
  transa, transb: char;

procedure RawDdot;
var
  i: integer;
  r: double;
begin
  for i := 1 to DdotCalls do
  begin
    FUNC_DDOT(r, n, PArydouble(@x[0])^, incx, PArydouble(@y[0])^, incy);
    sum := sum + r;
  end;
end;

procedure ApiDdot;
var
  i: integer;
begin
  for i := 1 to DdotCalls do sum := sum + lapack_api.DDOT(n, x, incx, y, incy);
end;

procedure NoChecksDdot;
var
  i: integer;
begin
  for i := 1 to DdotCalls do sum := sum + lapack_api_nochecks.DDOT(n, x, incx, y, incy);
end;

procedure XerblaDdot;
var
  i: integer;
begin
  for i := 1 to DdotCalls do sum := sum + lapack_api_xerbla.DDOT(n, x, incx, y, incy);
end;

procedure RawDgemm;
var
  i: integer;
begin
  for i := 1 to DgemmCalls do
    lapack.DGEMM(transa, transb, four, four, four, alpha, PAry2double(@a[0])^, four, PAry2double(@b[0])^, four, beta,
                 PAry2double(@c[0])^, four);
  sum := sum + c[0];
end;

procedure ApiDgemm;
var
  i: integer;
begin
  for i := 1 to DgemmCalls do lapack_api.DGEMM('N', 'N', 4, 4, 4, 1.0, a, 4, b, 4, 0.0, c, 4);
  sum := sum + c[0];
end;

procedure NoChecksDgemm;
var
  i: integer;
begin
  for i := 1 to DgemmCalls do lapack_api_nochecks.DGEMM('N', 'N', 4, 4, 4, 1.0, a, 4, b, 4, 0.0, c, 4);
  sum := sum + c[0];
end;

procedure XerblaDgemm;
var
  i: integer;
begin
  for i := 1 to DgemmCalls do lapack_api_xerbla.DGEMM('N', 'N', 4, 4, 4, 1.0, a, 4, b, 4, 0.0, c, 4);
  sum := sum + c[0];
end;

function Median(times: array of double): double;
var
  i, j: integer;
  t: double;
begin
  for i := 1 to High(times) do
    for j := i downto 1 do
      if times[j] < times[j - 1] then
      begin
        t := times[j]; times[j] := times[j - 1]; times[j - 1] := t;
      end;
  Median := times[Length(times) div 2];
end;

{ The ways alternate within each round, so that the machine's load weighs on all alike. }
procedure Measure(const what: string; const calls: array of TCall; count: integer);
var
  times: array[0..3, 0..Rounds - 1] of double;
  round, way: integer;
  start: QWord;
begin
  for round := 0 to Rounds - 1 do
    for way := 0 to High(calls) do
    begin
      start := GetTickCount64;
      calls[way]();
      times[way, round] := (GetTickCount64 - start) * 1e6 / count;
    end;
  writeln(what);
  for way := 0 to High(calls) do writeln('  ', Ways[way], ': ', Median(times[way]):0:1, ' ns');
end;

var
  i: integer;
begin
  SetLength(x, 3); SetLength(y, 3);
  for i := 0 to 2 do begin x[i] := i + 1; y[i] := 1; end;
  n := 3; incx := 1; incy := 1; four := 4; alpha := 1; beta := 0; transa := 'N'; transb := 'N';
  SetLength(a, 16); SetLength(b, 16); SetLength(c, 16);
  for i := 0 to 15 do begin a[i] := i; b[i] := 1; end;
  sum := 0;
  Measure('DDOT, 3 elements', [RawDdot, ApiDdot, NoChecksDdot, XerblaDdot], DdotCalls);
  Measure('DGEMM, 4 x 4', [RawDgemm, ApiDgemm, NoChecksDgemm, XerblaDgemm], DgemmCalls);
  if sum = 0 then writeln('(no work done)');
end.
