#define GREETING "hello"
#command SAY <x> => QOut( <x> )
