#command TAG \<<x>\> => TagIt(<x>)
TAG <b>
#command OPT <x> => OptIt(\[<x>\], \<x>)
OPT 1
#command LESS <a> <= <b> => LessIt(<a> \<= <b>)
LESS 1 <= 2
#command TRAIL <x> => TrailIt(<x>)\
TRAIL 1
TRAIL 2
