#define A B
#define B 1
x := A
#define X X
#define Y 2
X + Y
