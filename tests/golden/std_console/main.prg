?
?   
? "Total:", nTotal, "items"
? a + b,c
??
?? "Done"
? ; ?? "x"
ACCEPT TO cName
ACCEPT "Your name: " TO cName
ACCE "Name? " TO cName
ACC TO cName
INPUT TO nAge
INPUT "Age: " TO nAge
WAIT
WAIT "Press any key"
WAIT TO cKey
WAIT "Continue (Y/N)? " TO cKey
KEYBOARD Chr( 13 )
KEYB "abc"
CLEAR TYPEAHEAD
CLEA TYPE
EJECT
EJEC
EJECTS
