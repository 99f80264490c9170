* batch.prg: the nightly job that books the day's orders against the stock
* table, reorders what runs short and clears the orders.
PROCEDURE Main()
   LOCAL nBooked := 0, nUnknown := 0, nValue := 0

   SET EXCLUSIVE ON
   SET DELETED ON
   SET SOFTSEEK OFF
   USE stock EXCLUSIVE
   INDEX ON partno TO stockno
   INDEX ON Upper( descr ) TO stockdes UNIQUE
   CLOSE INDEXES
   SET INDEX TO stockno, stockdes
   SELECT 2
   USE orders ALIAS ord
   GO TOP
   DO WHILE !ord->( Eof() )
      SELECT stock
      SEEK ord->partno
      IF Found()
         REPLACE onhand WITH onhand - ord->qty, ;
                 lastsold WITH ord->orderdate
         nBooked++
      ELSE
         nUnknown++
      ENDIF
      SKIP ALIAS ord
   ENDDO
   SELECT stock
   REPLACE ALL reorder WITH onhand < minimum
   DELETE FOR onhand <= 0 .AND. discont
   COPY TO reorder FIELDS partno, descr, minimum FOR reorder
   SUM onhand * price TO nValue
   PACK
   SELECT ord
   ZAP
   CLOSE ALL
   ? "Orders booked:", nBooked
   ? "Unknown parts:", nUnknown
   ? "Stock value:  ", nValue
   QUIT
RETURN
