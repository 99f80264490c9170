#include "rules.ch"
TEXT
Hello
He said "hi"
It's "quoted"
both ' " and [ ]
   EndText now
x := 1
TEXT INTO cVar
  first
second
ENDTEXT
TEXT INTO cVar TRIMMED
  a
	b
endtext
TEXT INTO cVar WITH CRLF
line one
ENDTEXT
GREET
  indented
ENDTEXT
y := 2
