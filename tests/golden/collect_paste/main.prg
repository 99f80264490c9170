#command PASTE AFTER <x> => <x> ; #paste
#command PASTE BEFORE <x> => #paste ; <x>
#collect a := 1
#collect b := 2
PASTE AFTER Show(0)
#pushcollect saved := 1
#collect other := 2
#poppaste
PASTE AFTER Show(1)
#poppaste
#collect c
PASTE AFTER Show(2)
#collect d
   PASTE BEFORE Show(3)
