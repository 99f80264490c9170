#include "a.ch"
inB
