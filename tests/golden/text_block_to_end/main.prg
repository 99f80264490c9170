#include "rules.ch"
a := 1
TEXT
last lines
END TEXT is text too
