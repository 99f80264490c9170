ERASE &cDir.temp.dbf
COPY TO &cDir.x.dbf
SAVE ALL LIKE m_* TO &cDir.mem.bkp
USE &cDir.clients.dbf ALIAS Cli NEW INDEX &cDir.cli.ntx
DELETE FILE &cDir.a.b.c
RENAME &cDir.old.txt TO &cDir.new.txt
COPY FILE &cDir.a.dbf TO &cPath.b.dbf
RESTORE FROM &cDir.mem.bkp ADDITIVE
SET INDEX TO &cDir.i1.ntx, &cDir.i2.ntx
ERASE &cDir.temp
ERASE &cFile
