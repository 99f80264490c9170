#command SHOW <x> TO <y> => ShowIt(<x>, <y>)
SHOW a + b TO c
SHOW 'A TO B' TO c
SHOW total TO c
SHOW TO c
#command USE <#f> [ALIAS <a>] => UseIt(<"f">, <"a">)
USE c:\dir\file.dbf ALIAS cust
USE data
#command LOG <*text*> => LogIt(<"text">)
LOG a , 'b' TO c
#command SUM <x,...> TO <v> => <v> := SumOf(<x>)
SUM a, b ,c TO t
SUM a, TO t
SUM TO t
#command SET FLAG <x: ON, OFF, &> => FlagIt(<(x)>)
SET FLAG on
SET FLAG OFF
SET FLAG &cVar
SET FLAG ONE
#xcommand XFLAG <x: ON, OFF> => XFlagIt(<x>)
XFLAG on
XFLAG ONE
#command GO <n: NEXT ONE, ALL> => GoIt(<"n">)
GO next  one
GO ONE
GO all
#define SQ(x) ((x)*(x))
#define BIG(a, b) iif(a > b, a, b)
y := SQ(a + 1) + BIG(1, g(2, 3))
