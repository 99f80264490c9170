#command CMD <a> [TO <b>] [FROM <c>] => Do(<a>, <b>, <c>)
CMD 1 TO 2 FROM 3
CMD 1 FROM 3 TO 2
CMD 1
#command LIST [<x,...>] [FOR <f>] => __List({<{x}>}, <{f}>)
LIST a, b FOR c > 1
