{ Calls through the API unit that must not corrupt memory nor end the program, over a library
  built with the XERBLA that returns (brimtal --xerbla): valid calls never raise, with the
  sizes LAPACK documents and no more, and leave the caller's floating-point state as it was;
  refused calls raise ELapackError naming the routine and the argument, and the program goes
  on. LAPACK 3.1 documents no argument of its level 1 BLAS, which take variables there. }
program safe_calls;
{$mode delphi}
uses
  {$IFDEF UNIX}cthreads,{$ENDIF} { links the C library, so that the loader can unload the Fortran library at exit }
  SysUtils, Math,
  checks,
  converted,
  converted_api;

type
  { The caller's floating-point state: SSE's control and status register, and the x87's
    control word where Free Pascal computes with the x87 (its flags are cleared, not kept). }
  TFpuState = record
    mxcsr: cardinal;
    {$IFDEF FPC_HAS_TYPE_EXTENDED}cw: word;{$ENDIF}
  end;

  EFromCallback = class(Exception);

var
  a, b, c, x, y, w, work, wr, wi, vl, vr, s, u, vt, ap, z, empty, short: array of double;
  ipiv, iwork, isuppz: array of integer;
  bwork: array of Boolean32;
  info, m, n, incx, incy, sdim: integer;
  before: TFpuState;
  selects: integer;

function FpuState: TFpuState;
begin
  FpuState.mxcsr := GetMXCSR;
  {$IFDEF FPC_HAS_TYPE_EXTENDED}FpuState.cw := Get8087CW;{$ENDIF}
end;

{ The state after a call is the state before it, mask and flags. }
procedure CheckFpu(const was: TFpuState; const what: string);
var
  now: TFpuState;
begin
  now := FpuState;
  Check(now.mxcsr = was.mxcsr, what + ': MXCSR ' + IntToHex(was.mxcsr, 4) + ' became ' + IntToHex(now.mxcsr, 4));
  {$IFDEF FPC_HAS_TYPE_EXTENDED}
  Check(now.cw = was.cw, what + ': x87 control word ' + IntToHex(was.cw, 4) + ' became ' + IntToHex(now.cw, 4));
  {$ENDIF}
end;

procedure SetValues(var v: array of double; const values: array of double);
var
  i: integer;
begin
  for i := 0 to High(values) do v[i] := values[i];
end;

{ The refusal carries the routine, the argument's position in the Fortran call and its name. }
procedure CheckRefusal(e: Exception; const routine: string; position: integer; const name, what: string);
begin
  if not (e is ELapackError) then
  begin
    Check(false, what + ': ' + e.ClassName + ' ' + e.Message);
    exit;
  end;
  Check(ELapackError(e).Routine = routine, what + ': routine ' + ELapackError(e).Routine);
  Check(ELapackError(e).Argument = position, what + ': argument ' + IntToStr(ELapackError(e).Argument));
  Check(ELapackError(e).ArgumentName = name, what + ': name ' + ELapackError(e).ArgumentName);
  Check(Pos(routine, e.Message) > 0, what + ': message ' + e.Message);
end;

{ 2x + y + z = 5, x + 3y + 2z = 10, x = 1: x = 1, y = 3, z = 0 }
procedure SolveOneSystem(const what: string);
begin
  SetLength(a, 9); SetValues(a, [2, 1, 1, 1, 3, 0, 1, 2, 0]);
  SetLength(b, 3); SetValues(b, [5, 10, 1]);
  SetLength(ipiv, 3);
  before := FpuState;
  DGESV(3, 1, a, 3, ipiv, b, 3, info);
  CheckFpu(before, what);
  Check((info = 0) and Near(b[0], 1) and Near(b[1], 3) and Near(b[2], 0), what);
end;

{ DGEES's SELECT, which raises in the middle of the Fortran call. }
function RaisingSelect(var re, im: double): Boolean32; cdecl;
begin
  inc(selects);
  raise EFromCallback.Create('from SELECT');
  RaisingSelect := false;
end;

begin
  { Exact documented sizes: A (LDA,N), IPIV (N), B (LDB,NRHS). }
  SolveOneSystem('DGESV exact sizes');

  { LDA larger than M: C of DGEMM is documented (LDC, n), 3 x 2 elements here. }
  SetLength(a, 4); SetValues(a, [1, 2, 3, 4]);
  SetLength(b, 4); SetValues(b, [1, 0, 0, 1]);
  SetLength(c, 6);
  before := FpuState;
  DGEMM('N', 'N', 2, 2, 2, 1.0, a, 2, b, 2, 0.0, c, 3);
  CheckFpu(before, 'DGEMM LDC > M');
  Check(Near(c[0], 1) and Near(c[1], 2) and Near(c[3], 3) and Near(c[4], 4), 'DGEMM LDC > M');

  { Workspace queries: LWORK = -1 (and LIWORK = -1) with arrays of one element. }
  SetLength(a, 4); SetValues(a, [2, 1, 1, 2]);
  SetLength(w, 2); SetLength(work, 1);
  before := FpuState;
  DSYEV('V', 'U', 2, a, 2, w, work, -1, info);
  CheckFpu(before, 'DSYEV query');
  Check((info = 0) and (work[0] >= 3 * 2 - 1), 'DSYEV workspace query');
  SetLength(iwork, 1); SetLength(z, 4); SetLength(isuppz, 4);
  before := FpuState;
  DSYEVR('V', 'A', 'U', 2, a, 2, 0.0, 0.0, 0, 0, 0.0, m, w, z, 2, isuppz, work, -1, iwork, -1, info);
  CheckFpu(before, 'DSYEVR query');
  Check((info = 0) and (work[0] >= 26 * 2) and (iwork[0] >= 10 * 2), 'DSYEVR workspace query');

  { N = 0 with empty arrays: nothing is asked of them, nothing is read. }
  SetLength(empty, 0); SetLength(ipiv, 0);
  before := FpuState;
  DGESV(0, 0, empty, 1, ipiv, empty, 1, info);
  CheckFpu(before, 'DGESV N = 0');
  Check(info = 0, 'DGESV N = 0');
  n := 0; incx := 1; incy := 1;
  Check(DDOT(n, empty, incx, empty, incy) = 0, 'DDOT N = 0');

  { Arrays that the mode asked does not reference, empty: VL of DGEEV with JOBVL = 'N',
    U and VT of DGESVD with 'N'. Eigenvalues of [2 1; 1 2]: 1 and 3; singular values of
    [3 0; 0 4]: 4 and 3. }
  SetLength(a, 4); SetValues(a, [2, 1, 1, 2]);
  SetLength(wr, 2); SetLength(wi, 2); SetLength(vr, 4); SetLength(work, 20);
  before := FpuState;
  DGEEV('N', 'V', 2, a, 2, wr, wi, empty, 1, vr, 2, work, 20, info);
  CheckFpu(before, 'DGEEV');
  Check((info = 0) and Near(Min(wr[0], wr[1]), 1) and Near(Max(wr[0], wr[1]), 3) and (wi[0] = 0), 'DGEEV');
  SetValues(a, [3, 0, 0, 4]);
  SetLength(s, 2);
  before := FpuState;
  DGESVD('N', 'N', 2, 2, a, 2, s, empty, 1, empty, 1, work, 20, info);
  CheckFpu(before, 'DGESVD');
  Check((info = 0) and Near(s[0], 4) and Near(s[1], 3), 'DGESVD');

  { A packed matrix of exactly N*(N+1)/2 elements: [4 2; 2 3] by its upper triangle, then
    [4 2; 2 3] x = [2; 1]: x = [0.5; 0]. }
  SetLength(ap, 3); SetValues(ap, [4, 2, 3]);
  SetLength(ipiv, 2); SetLength(b, 2); SetValues(b, [2, 1]);
  before := FpuState;
  DSPSV('U', 2, 1, ap, ipiv, b, 2, info);
  CheckFpu(before, 'DSPSV');
  Check((info = 0) and Near(b[0], 0.5) and Near(b[1], 0), 'DSPSV packed');

  { DSYEVR, whose ILAENV(10, ...) divides by zero on purpose: eigenvalues 1 and 3. A flag the
    caller had raised is still raised after the call, and none of those the call raised. }
  SetValues(a, [2, 1, 1, 2]);
  SetLength(work, 100); SetLength(iwork, 100);
  SetMXCSR(GetMXCSR and not $3F or $20);  { the inexact flag only }
  before := FpuState;
  DSYEVR('V', 'A', 'U', 2, a, 2, 0.0, 0.0, 0, 0, 0.0, m, w, z, 2, isuppz, work, 100, iwork, 100, info);
  CheckFpu(before, 'DSYEVR');
  Check((info = 0) and (m = 2) and Near(w[0], 1) and Near(w[1], 3), 'DSYEVR eigenvalues');
  before := FpuState;
  Check(ILAENV(10, 'DSYEVR', 'N', 1, 2, 3, 4) = 1, 'ILAENV(10, ...): IEEE arithmetic');
  CheckFpu(before, 'ILAENV');

  { A call that returns an infinity: 1e300 * 1e300 overflows in the Fortran code, and the
    value reaches the caller as it is. }
  SetLength(x, 1); SetLength(y, 1); x[0] := 1e300; y[0] := 1e300;
  n := 1;
  before := FpuState;
  Check(IsInfinite(DDOT(n, x, incx, y, incy)), 'DDOT overflow gives an infinity');
  CheckFpu(before, 'DDOT overflow');

  { An exception raised inside the call (here by a callback) leaves the state restored too. }
  SetLength(a, 9); SetValues(a, [4, 0, 0, 1, -3, 0, 2, 1, 1]);
  SetLength(wr, 3); SetLength(wi, 3); SetLength(work, 30); SetLength(bwork, 3);
  selects := 0;
  before := FpuState;
  try
    DGEES('N', 'S', @RaisingSelect, 3, a, 3, sdim, wr, wi, empty, 1, work, 30, bwork, info);
    Check(false, 'DGEES: the callback did not raise');
  except
    on e: EFromCallback do Check(selects = 1, 'DGEES callback');
  end;
  CheckFpu(before, 'DGEES raising callback');

  { An array shorter than documented: refused before anything is called (A stays as it was). }
  SetLength(a, 9); SetValues(a, [2, 1, 1, 1, 3, 0, 1, 2, 0]);
  SetLength(short, 2); SetLength(ipiv, 3);
  before := FpuState;
  try
    DGESV(3, 1, a, 3, ipiv, short, 3, info);
    Check(false, 'DGESV short B not refused');
  except
    on e: Exception do CheckRefusal(e, 'DGESV', 6, 'B', 'DGESV short B');
  end;
  CheckFpu(before, 'DGESV refused');
  Check((a[0] = 2) and (a[1] = 1) and (a[4] = 3), 'DGESV refused: A untouched');
  SolveOneSystem('DGESV after a refusal');

  { LWORK larger than the WORK given. }
  SetLength(a, 4); SetValues(a, [2, 1, 1, 2]); SetLength(work, 10);
  try
    DSYEV('V', 'U', 2, a, 2, w, work, 100, info);
    Check(false, 'DSYEV LWORK > WORK not refused');
  except
    on e: Exception do CheckRefusal(e, 'DSYEV', 7, 'WORK', 'DSYEV LWORK > WORK');
  end;
  DSYEV('V', 'U', 2, a, 2, w, work, 10, info);
  Check((info = 0) and Near(w[0], 1) and Near(w[1], 3), 'DSYEV after a refusal');

  { LDA smaller than M in DGEMM, an illegal TRANS: DGEMM's own tests refuse them, and XERBLA
    returns instead of stopping the program. }
  SetLength(a, 4); SetLength(b, 4); SetLength(c, 4);
  before := FpuState;
  try
    DGEMM('N', 'N', 2, 2, 2, 1.0, a, 1, b, 2, 0.0, c, 2);
    Check(false, 'DGEMM LDA < M not refused');
  except
    on e: Exception do CheckRefusal(e, 'DGEMM', 8, 'LDA', 'DGEMM LDA < M');
  end;
  CheckFpu(before, 'DGEMM refused');
  try
    DGEMM('X', 'N', 2, 2, 2, 1.0, a, 2, b, 2, 0.0, c, 2);
    Check(false, 'DGEMM TRANSA = X not refused');
  except
    on e: Exception do CheckRefusal(e, 'DGEMM', 1, 'TRANSA', 'DGEMM TRANSA = X');
  end;
  SetValues(a, [1, 2, 3, 4]); SetValues(b, [1, 0, 0, 1]);
  DGEMM('N', 'N', 2, 2, 2, 1.0, a, 2, b, 2, 0.0, c, 2);
  Check(Near(c[0], 1) and Near(c[1], 2) and Near(c[2], 3) and Near(c[3], 4), 'DGEMM after refusals');

  { N = -1: no array is asked for anything, LAPACK refuses N itself (and sets INFO too). }
  info := 0;
  try
    DGESV(-1, 1, a, 1, ipiv, b, 1, info);
    Check(false, 'DGESV N = -1 not refused');
  except
    on e: Exception do CheckRefusal(e, 'DGESV', 1, 'N', 'DGESV N = -1');
  end;
  Check(info = -1, 'DGESV N = -1: INFO');
  SolveOneSystem('DGESV after N = -1');

  Finish;
end.
