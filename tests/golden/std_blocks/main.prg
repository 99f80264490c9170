@ 1, 2 GET nQty VALID nQty > 0
@ 1, 2 GET nQty VALID {|| nQty > 0 }
@ 1, 2 GET cName WHEN lEdit VALID {|o| !Empty( o:buffer ) }
@ 1, 2 GET cName VALID &cCheck WHEN {|| lEdit }
@ 2, 2 SAY "Qty:" GET nQty VALID {|| nQty > 0 } WHEN {|| lEdit }
SET FILTER TO {|| balance > 0 }
SET RELATION TO custno INTO cust, TO {|| Left( partno, 4 ) } INTO parts
SET RELATION TO {|| custno } INTO cust, partno INTO parts ADDITIVE
JOIN WITH orders TO custord FOR {|| custno == orders->custno }
LOCATE FOR {|| name = "Smith" }
COUNT TO n FOR {|| balance > 0 }
INDEX ON name TAG name FOR {|| !Deleted() } WHILE region == 1 EVAL {|| Progress() } EVERY 100
