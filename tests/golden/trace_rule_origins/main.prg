#define N 5
#command SHOW <x> => QOut( <x> )
SHOW N
