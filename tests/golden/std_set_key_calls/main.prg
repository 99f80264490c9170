SET KEY 28 TO Calc( 1 )
SET KEY -1 TO ShowHelp( "main", nLevel + 1 )
SET KEY 28 TO Calc()
SET KEY 28 TO Calc
SET KEY 28 TO &cProc
SET KEY 28 TO &cProc( 2 )
SET KEY 28 TO
SET KEY 28
