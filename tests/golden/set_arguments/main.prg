SET PATH TO c:\lib;d:\inc
set default to  c:\work   
SET PATH TO "c:\lib"
SET PATH TO (cPath)
SET PATH TO &cVar
SET PATH TO
SET  PATH TO x
SET PATHS TO x
SET PATH TOx
#ifdef NOPE
SET PATH TO a;"b
#endif
SET PATH TO a;"b
x := 1 ; SET DEFAULT TO d:\data ; e:\more
