/* header comment
   two lines */
in1 := 1
