#pragma PPPLUGIN("libc.so.6", "system")
? "x"
