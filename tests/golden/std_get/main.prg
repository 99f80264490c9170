@ 5, 10 GET cName
@ 5, 10 GET cName PICTURE "@!"
@ 5, 10 GET nQty PICT "999" VALID nQty > 0 WHEN lEdit COLOR "W/B,N/W"
@ 5, 10 GET nQty COLOR "W/B,N/W" WHEN lEdit VALID nQty > 0 PICTURE "999"
@ 6, 10 GET nAge RANGE 18, 65
@ 6, 10 GET dDue RANGE Date(), Date() + 30 VALID !Empty( dDue )
@ 7, 10 GET aItems[ 2 ] SEND reset()
@ 8, 10 GET &cField
@ 9, 2 SAY "Code:" GET cCode
@ 9, 2 SAY "Code:" PICTURE "@!" COLOR "GR+/B" GET cCode PICTURE "@K!" VALID Len( Trim( cCode ) ) == 4
@ 10, 2 SAY "Due:" GET dDue WHEN lNew RANGE Date(), Date() + 90
READ
READ SAVE
