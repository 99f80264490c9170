#def X
a := 1
#error  stop here
#include "none.ch"
s := "open
b := 2
#procreq "missing"
c := 3
