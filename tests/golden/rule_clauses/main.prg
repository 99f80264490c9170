#command OPEN <f> [VIA <d>] [ALIAS <a>] [<ex: EXCLUSIVE>] [<sh: SHARED>] [NEW] => ;
   OpenIt(<(f)>, <(d)>, <(a)>, <.ex.>, <.sh.>)
OPEN data
OPEN data NEW SHARED ALIAS cust VIA "drv"
OPEN data EXCLUSIVE ALIAS cust
#command FIND [<x>] [IN <y>] [FROM <z>] => FindIt(<x>, <y>, <z>)
FIND 1 FROM 2 IN 3
FIND FROM 2 IN 3 4
#command PUT [<x>] <y> => PutIt(<y>[, <x>])
PUT 1
PUT 1 2
#command ADD [A <a>] [B <b>] => AddIt(0[, <a>][; <b>])
ADD B 1 A 2 B 3
ADD
#command PAIR <a> [, <b> [, <c>]] => PairIt(<a>[|<b>][|<c>])
PAIR 1, 2, 3
PAIR 1
#command MOVE [<x,...>] TO <y> => MoveIt({<x>}, <y>)
MOVE a, b TO c
MOVE TO c
