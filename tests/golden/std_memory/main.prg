STORE 0 TO nA
STORE "" TO cA, cB, cC
STOR Date() TO dFrom, dTo
RELEASE nA
RELEASE cA, cB
RELE ALL
RELEASE ALL LIKE tmp*
RELEASE ALL EXCEPT c?
SAVE TO settings
SAVE TO settings ALL
SAVE TO (cMemFile) ALL LIKE set*
SAVE TO settings ALL EXCEPT tmp*
RESTORE FROM settings
RESTORE FROM settings ADDITIVE
REST FROM (cMemFile) ADDI
QUIT
CANCEL
RUN dir /w > files.txt
RUN ( cCommand )
!copy a.txt b.txt
ERASE temp.dbf
ERASE (cTemp)
DELETE FILE temp.ntx
RENAME old.txt TO new.txt
RENAME (cOld) TO (cNew)
COPY FILE report.txt TO report.bak
TYPE report.txt
TYPE report.txt TO PRINTER
TYPE report.txt TO FILE copy.txt
