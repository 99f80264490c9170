first
#include "a.ch"
after

#include "b.ch"
