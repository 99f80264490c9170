#define A(a,b)+ A( A(, 2) 44
A(1, 2)
