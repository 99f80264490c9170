x := 1
? "abc
y := [open
z := 2
