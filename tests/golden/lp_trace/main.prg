#define N 5
x := N
