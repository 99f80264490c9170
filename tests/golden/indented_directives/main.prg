   #define ONE 1
x := ONE
  #pragma pack(1)
  y := 2
	#command NEVER => Scroll()
z := 3
   #include "inc.ch"
w := 4
