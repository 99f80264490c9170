x := 1
SET PROCEDURE TO helpers
SET PROC TO "helpers.prg"
SET PROCEDURE TO
y := 2
