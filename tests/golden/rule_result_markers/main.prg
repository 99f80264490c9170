#command R1 <p> [L <l,...>] [M <m>] => Reg(<p>|<l>|<m>)
#command R2 <p> [L <l,...>] [M <m>] => Dumb(#<p>|#<l>|#<m>)
#command R3 <p> [L <l,...>] [M <m>] => Normal(<"p">|<"l">|<"m">)
#command R4 <p> [L <l,...>] [M <m>] => Smart(<(p)>|<(l)>|<(m)>)
#command R5 <p> [L <l,...>] [M <m>] => Block(<{p}>|<{l}>|<[m]>)
#command R6 <p> [L <l,...>] [M <m>] => Logic(<.p.>|<.l.>|<.m.>)
R1 a+1 L x, y ,z
R2 a+1 L x, y ,z
R3 a+1 L x, y ,z
R4 (a) L 'b', [c] ,d
R5 a+1 L x, {|v| v}
R6 a+1 L x, y ,z
#command C1 <p> [L <l,...>] [M <m>] => Reg([<p>]|[<l>]|[<m>]|[<p> <m>])
#command C2 <p> [L <l,...>] [M <m>] => Dumb([#<p>]|[#<l>]|[<p>#<m>])
#command C3 <p> [L <l,...>] [M <m>] => Normal([<"p">]|[<"l">]|[<p><"m">])
#command C4 <p> [L <l,...>] [M <m>] => Smart([<(p)>]|[<(l)>]|[<p><(m)>])
#command C5 <p> [L <l,...>] [M <m>] => Block([<{p}>]|[<{l}>]|[<p><{m}>])
#command C6 <p> [L <l,...>] [M <m>] => Logic([<.p.>]|[<.l.>]|[<p><.m.>])
C1 a+1 L x, y ,z
C2 a+1 L x, y ,z
C3 a+1 L x, y ,z
C4 (a) L 'b', [c] ,d
C5 {|v| v} L x, {|w| w}
C6 a+1 L x, y ,z
#command Q <x> => Quote(#<x>, <"x">)
Q "ab"
Q "it's"
Q &cVar
Q &cVar.
Q &cVar.ext
Q &(x+1)
#command EACH [ITEM <i>] => Each(0[, <i>])
EACH ITEM 1 ITEM 2 ITEM 3
EACH
