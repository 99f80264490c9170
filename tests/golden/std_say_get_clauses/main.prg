#command @ <row>, <col> SAY <xpr> UNICODE => DevPos( <row>, <col> ) ; DevOutWide( <xpr> )
@ 2, 4 SAY 'Nome:' UNICODE GET cNome PICTURE "@!"
@ 3, 4 SAY "Qty:" PICT "999" COLOR "W/B" GET nQty VALID nQty > 0
@ 4, 4 SAY "Due:" COLOR "W/B" PICTURE "@D" GET dDue
@ 5, 4 SAY "Code:" GET cCode
