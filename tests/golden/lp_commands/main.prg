#command CLS => Scroll() ; SetPos(0,0)
#xcommand DISPLAY <x> => Show(<x>)
#command FOO <x> => BAR(<x>)
CLS
cls
DISP 1
DISPLAY a + b
FOO a+1
CLS ; FOO 2
x := 1 ; CLS
