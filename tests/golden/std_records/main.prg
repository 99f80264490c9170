APPEND BLANK
APPE BLAN
APPEND FROM archive
APPEND FROM archive FIELDS name, city FOR city = "Oslo" NEXT 100
APPEND FROM (cFile) SDF
APPEND FROM export.txt DELIMITED
APPEND FROM export.txt DELIMITED WITH BLANK
APPEND FROM export.txt DELIMITED WITH "|" WHILE !Eof() FIELDS name
APPEND FROM old VIA "DBFCDX"
COPY TO backup
COPY TO backup FIELDS name, balance REST WHILE balance > 0
COPY TO export.txt SDF FOR !Deleted()
COPY TO export.txt DELIMITED WITH "|"
COPY STRUCTURE TO empty
COPY STRU TO empty FIELDS name, city
COPY STRUCTURE EXTENDED TO struct
INDEX ON name TO custname
INDEX ON Upper( city ) + name TO custcity UNIQUE
INDE ON "x" + code TO codes
REINDEX
SEEK "SMITH"
SEEK cKey SOFTSEEK
FIND Smith
FIND "Jones & Co"
FIND &cName
GO TOP
GO BOTTOM
GO BOTT
GO 10
GO nRec
GOTO TOP
GOTO BOTTOM
GOTO 5
SKIP
SKIP 5
SKIP -1
SKIP ALIAS cust
SKIP 2 ALIAS cust
LOCATE FOR name = "Smith"
LOCATE FOR city = "Oslo" WHILE region == 1 NEXT 50
LOCATE REST FOR balance < 0
CONTINUE
REPLACE balance WITH 0
REPLACE balance WITH balance * 1.1, updated WITH Date() FOR region == 2
REPLACE ALL balance WITH 0
REPLACE NEXT 10 flag WITH .T.
REPLACE RECORD 5 name WITH "x"
DELETE
DELETE ALL
DELETE FOR balance == 0 WHILE region < 5
DELETE NEXT 3
DELETE RECORD nRec
RECALL
RECALL ALL
RECALL FOR name = "A"
PACK
ZAP
COUNT TO nCount
COUNT TO nOpen FOR balance > 0
SUM balance TO nTotal
SUM balance, limit TO nBal, nLim FOR region == 1
AVERAGE balance TO nAvg
AVERAGE balance, limit TO nA, nB REST
SORT TO sorted ON name
SORT TO sorted ON city /D, name FOR balance > 0
TOTAL ON region FIELDS balance, limit TO regions
TOTAL ON region TO regions FOR !Deleted()
UPDATE FROM trans ON custno REPLACE balance WITH balance + trans->amount
UPDATE FROM trans ON custno RANDOM REPLACE balance WITH balance + trans->amount, updated WITH trans->date
JOIN WITH orders TO custord FIELDS name, orders->total
JOIN WITH orders TO custord FOR custno == orders->custno
LIST
LIST name, city
LIST name, balance FOR balance > 0 TO PRINTER
LIST OFF name TO FILE names.txt
DISPLAY
DISPLAY name, city
DISP ALL name
DISPLAY NEXT 5 OFF
