COUNT FOR balance > 0 TO nOpen
COUNT ALL FOR region == 1 TO nCount WHILE !Eof()
COUNT NEXT 10 TO nTen
COPY STRUCTURE FIELDS name, city TO empty
COPY FIELDS name, balance TO backup FOR balance > 0
COPY FOR !Deleted() TO export.txt SDF
COPY REST TO part DELIMITED WITH "|"
APPEND RECORD 5 FROM archive
APPEND FIELDS name FOR city = "Oslo" FROM archive VIA "DBFCDX"
SORT ON name TO sorted
SORT ON city /D, name TO sorted FOR balance > 0
SORT FOR region == 2 TO sorted ON name
TOTAL ON region FIELDS balance TO regions FOR !Deleted()
TOTAL ON region TO regions FIELDS balance, limit
SAVE ALL LIKE c* TO vars
SAVE ALL EXCEPT tmp* TO vars
SAVE ALL TO vars
SAVE TO vars ALL LIKE c*
SUM balance FOR region == 1 TO nBal
SUM balance, limit NEXT 5 TO nBal, nLim WHILE !Eof()
AVERAGE balance FOR balance > 0 TO nAvg
