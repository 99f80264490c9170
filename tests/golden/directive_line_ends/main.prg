#
a := 1
#"open
b := 2
#include "open.ch
c := 3
#ifdef "open
d := 4
#endif
#if "open
e := 5
#undef 'x
f := 6
#ifdef NOTDEF
#"open
g := 7
#endif
h := 8
