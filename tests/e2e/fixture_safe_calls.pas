{ The lengths that the declarations of a fixture give its arrays, checked before the call:
  PHI( NEQN, 16 ), PSI( 12 ) and WA( 0:LWA-1 ). }
program fixture_safe_calls;
{$mode delphi}
uses
  {$IFDEF UNIX}cthreads,{$ENDIF} { links the C library, so that the loader can unload the Fortran library at exit }
  SysUtils,
  checks,
  converted,
  converted_api;

type
  TDoubles = array of double;

var
  phi, psi, wa, empty: TDoubles;
  total: double;

procedure Fill(var v: TDoubles; count: integer);
var
  i: integer;
begin
  SetLength(v, count);
  for i := 0 to count - 1 do v[i] := 1;
end;

{ SHAPEX with arrays of these lengths is refused for the argument at that position. }
procedure ExpectRefused(phiLength, psiLength, waLength, position: integer; const name: string);
begin
  Fill(phi, phiLength); Fill(psi, psiLength); Fill(wa, waLength);
  total := -1;
  try
    SHAPEX(2, phi, psi, 3, wa, total);
    Check(false, name + ' not refused');
  except
    on e: ELapackError do
      Check((e.Routine = 'SHAPEX') and (e.Argument = position) and (e.ArgumentName = name), name + ': ' + e.Message);
  end;
  Check(total = -1, name + ': nothing called');
end;

begin
  Fill(phi, 2 * 16); Fill(psi, 12); Fill(wa, 3);
  SHAPEX(2, phi, psi, 3, wa, total);
  Check(total = 32 + 12 + 3, 'SHAPEX exact shapes');
  ExpectRefused(2 * 16 - 1, 12, 3, 2, 'PHI');
  ExpectRefused(2 * 16, 11, 3, 3, 'PSI');
  ExpectRefused(2 * 16, 12, 2, 5, 'WA');
  { Longer arrays pass; so do empty ones, and no WA at all for LWA = 0. }
  Fill(phi, 40); Fill(psi, 12); SetLength(empty, 0);
  SHAPEX(2, phi, psi, 0, empty, total);
  Check(total = 32 + 12, 'SHAPEX LWA = 0');
  Finish;
end.
