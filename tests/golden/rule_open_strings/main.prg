#define X "abc
? X
#command SAY <a> => QOut("<a>
SAY 1
#translate T(<a>) => U('<a>
? T(2)
? "done"
