#command SAY <v> [COLOR <c>] => Print( <v>[, <c>] )
#command LIST <l,...> => Items( <l> )
#command MODE <m: ON, OFF, &> => SetMode( <(m)> )
#command MEMO <*t*> => Remark( <"t"> )
#command TAG <#w> WITH <v> => Label( <"w">, <v> )
#define AREA( w, h ) ( (w) * (h) )
#xtranslate Twice( <x> ) => ( <x> * 2 )
#command DOUBLE <v> => SAY Twice( <v> )
SAY 1 COLOR "R"
SAY 2
LIST a, b + 1, c
MODE ON
MEMO any text here
TAG a.b WITH 3
x := AREA( 2, 3 )
DOUBLE 4
