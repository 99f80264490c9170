* report.prg: the monthly sales report, printed or written to a file.
#define REPORT_WIDTH 60

PROCEDURE Main( cTarget )
   LOCAL nTotal := 0, nCount, cNotes

   SET DATE BRITISH
   SET CENTURY ON
   SET DECIMALS TO 2
   SET FIXED ON
   SET EXACT OFF
   SET EPOCH TO 1950
   SET PATH TO data;archive
   USE sales ALIAS s NEW READONLY
   SET FILTER TO s->month == Month( Date() )
   GO TOP
   IF cTarget == "PRINTER"
      SET PRINTER ON
      SET CONSOLE OFF
      SET MARGIN TO 5
   ELSE
      SET ALTERNATE TO sales.txt
      SET ALTERNATE ON
   ENDIF
   TEXT
          Monthly sales report
          ====================
   ENDTEXT
   ? "Printed on", Date()
   ?
   DO WHILE !Eof()
      ? s->region, s->amount
      ?? Space( 2 ), Str( s->amount / 1000, 6, 1 )
      SKIP
   ENDDO
   COUNT TO nCount
   SUM amount TO nTotal
   ? Replicate( "-", REPORT_WIDTH )
   ? "Regions:", nCount, "Total:", nTotal
   TEXT INTO cNotes WRAP
Amounts are in the currency of the region.
   Figures for the current month are provisional.
   ENDTEXT
   ? cNotes
   IF cTarget == "PRINTER"
      EJECT
      SET PRINTER OFF
      SET CONSOLE ON
   ELSE
      SET ALTERNATE OFF
      CLOSE ALTERNATE
      TEXT TO FILE sales.log
The report was written to sales.txt.
      ENDTEXT
   ENDIF
   SET FILTER TO
   CLOSE DATABASES
RETURN
