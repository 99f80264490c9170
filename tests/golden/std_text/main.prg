TEXT
Dear customer,
   your balance is "due".
ENDTEXT
? "after"
TEXT TO PRINTER
Printed line
ENDTEXT
TEXT TO FILE notes.txt
It's a note
endtext
TEXT INTO cMsg
one
  two
ENDTEXT
TEXT INTO cMsg WRAP
one
ENDTEXT
TEXT INTO cMsg WRAP Chr( 10 )
one
two
ENDTEXT
TEXT INTO cMsg TRIMMED
    indented
ENDTEXT
text
lower case opener
   EndText
x := 1
