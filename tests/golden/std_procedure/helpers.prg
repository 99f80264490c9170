PROCEDURE Helper()
   ? "help"
RETURN
