#command SHOW <x>
a := 1
#xtranslate TWICE(<v>) ;
   AND MORE
b := 2
? "end"
