first := 1
#include 'inc.ch'
second := 2 ; // continued
   + 3
#include "sub/deep.ch"
last := 4
