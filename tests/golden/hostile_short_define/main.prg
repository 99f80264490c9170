#defi A(a,)+A(A(,)
A(,)
