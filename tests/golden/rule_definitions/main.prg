#command CLS => Scroll()
#translate FOO => bar
#xtranslate FOO(<x>) => baz(<x>)
#translate <x> => y
#command SHOW <x> ;
   TWICE => ? <x>, <x>
CLS
? FOO, FOO(1), FOOL
SHOW 1 TWICE
#command => nothing
x := 1
