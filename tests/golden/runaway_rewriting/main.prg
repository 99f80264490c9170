#command ALERTBOX <msg> => Alert( <msg> )
#command SHOW <x> => QOut( ( <x> ) )
ALERTBOX "s"
SHOW "t"
? "after"
