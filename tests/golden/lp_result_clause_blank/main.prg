#xtranslate TWICE <v> => [<v>]
x := TWICE 5
y :=TWICE 6
