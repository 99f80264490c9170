#pragma pack(1)
#  pragma   warn(off)
#line 10 "other.prg"
x := 1
#stdout hello from the preprocessor
#define ONE 1
#command NEVERUSED => Scroll()
#xtranslate NEVERUSED => b ;
   c
y := 2
#undef ONE
w := 0 ; #pragma once
z := 3
