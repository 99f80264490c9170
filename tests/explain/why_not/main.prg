#command COPY <a> TO <b> => CopyFile( <a>, <b> )
#command MODE <m: ON, OFF, &> => Mode( <(m)> )
#command PAIR <a> , <b> => Pair( <a>, <b> )
#xtranslate Half( <x> ) => ( <x> / 2 )
#command SET LEVEL <n> [STEP <s>] => SetLevel( <n>, <s> )
COPY x FROM y
COPY x TO y EXTRA
MODE MAYBE
PAIR 1 2
n := Half( 3
COPY TO y
SET LEVEL 1 STEP
