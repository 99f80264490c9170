* hello.prg: a first program for the preprocessor.
#define GREETING "Hello, world"
#include "hello.ch"

PROCEDURE Main()
   LOCAL nCount := 3   // how many greetings

   /* a comment that runs
      over two lines */
   CLS
   FOR i := 1 TO nCount
      ? GREETING, i ; ?? "!"
   NEXT
   x := 1 + ;
        2
RETURN
