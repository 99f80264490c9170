#command SHOW <x> => QOut( <x> )
SHOW 1
#include "part.ch"
SHOW 
SHOW 4
