#define MAX(a,b) iif(a>b,a,b)
#define VERSION 3
#define GREETING "hello"
#define DEBUG
x := MAX(1,2)
? VERSION, GREETING
DEBUG
#define A B
#define B 1
z := A
#define SQ(x) x*x
#define SQ(x,y) x*y
? SQ(2), SQ(2,3)
#define debug 2
? DEBUG, debug
#define F (x)
? F
#undef VERSION
? VERSION
#define VERSION 4
? VERSION
#define LONG 1 + ;
   2 + ;
   3
w := LONG
#undef NEVERSEEN
? MAX(VERSION,SQ(2))
#define G(a b
? G
