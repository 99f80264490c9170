#include "greeting.ch"
SAY GREETING
