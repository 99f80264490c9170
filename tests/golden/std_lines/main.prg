CLS ; ? "a" ; SKIP
   USE customer ;
       ALIAS cust ;
       NEW
x := 1 ; SET EXACT ON ; y := 2
IF lOk ; QUIT ; ENDIF
   ? "one", ;   // a comment
     "two"
REPLACE a WITH 1 ; REPLACE b WITH 2 FOR x
NOTE this line is a comment
NOTEBOOK := 1
SET DATE BRIT ; SET CENT ON
	@ 1, 2 SAY "tab"   && a comment
