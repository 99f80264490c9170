#include <x.ch>
a := { FROM_DIR, FROM_CWD }
#include "x.ch"
b := { FROM_DIR, FROM_CWD }
#include < y.ch >
c := Y
#include <missing.ch>
d := 1
