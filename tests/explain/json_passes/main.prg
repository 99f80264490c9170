#xtranslate Twice( <x> ) => ( <x> * 2 )
#command SHOW <v> [COLOR <c>] => Out( <v>[, <c>] )
#command SHOW <v> IN <w> => OutIn( <w>, <v> )
SHOW Twice( 1 ) IN w
SHOW 1 IN
