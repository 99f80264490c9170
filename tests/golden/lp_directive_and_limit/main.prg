#command DEFCONST <n> <v> => #define <n> <v>
DEFCONST PI 3
x := PI
#translate FOO => FOO + 1
y := FOO
z := 2
