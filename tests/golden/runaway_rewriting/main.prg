#command ALERTBOX <msg> => Alert( <msg> )
#command SHOW <x> => QOut( ( <x> ) )
#command GROW <x> => GROW <x> + aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa
ALERTBOX "s"
SHOW "t"
GROW 1
? "after"
