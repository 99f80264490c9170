SET EXACT &cOn
SET DEVICE TO &cDev
SET COLOR TO &cClr.
SET PATH TO &cPath
USE &cFile ALIAS &cAlias
SELECT &cArea
INDEX ON &cKey TO &cIndex
FIND &cText
SEEK &cKey
GO &cRec
REPLACE &cField WITH 1
? &cExpr, 2
SET FILTER TO &cCond
RELEASE &cPrefix.Total, &cName
SAVE TO &cMem ALL LIKE &cSkel
&cCommand
&(cBlock)
x&y := 1
