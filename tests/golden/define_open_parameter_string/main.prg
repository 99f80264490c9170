#define SHOUT(a'b) a
x := 1
? "after"
#define LATER 2
? LATER
