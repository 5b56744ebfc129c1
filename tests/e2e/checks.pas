{ What the calling programs share: counting failed checks and comparing floating point values. }
unit checks;
{$mode delphi}{$H-}

interface

var
  failures: integer = 0;

procedure Check(ok: boolean; const what: string);
function Near(x, y: double): boolean;
{ 'ALL OK' when every check passed; otherwise the program stops with status 1. }
procedure Finish;

implementation

procedure Check(ok: boolean; const what: string);
begin
  if not ok then
  begin
    writeln('FAIL ', what);
    inc(failures);
  end;
end;

function Near(x, y: double): boolean;
begin
  Near := abs(x - y) <= 1e-12 * (1 + abs(y));
end;

procedure Finish;
begin
  if failures = 0 then writeln('ALL OK') else halt(1);
end;

end.
