* a line comment in the first column
x := 1 // trailing comment
y := 2 && another
   * a star after blanks starts a comment too
/* a block comment
   over three
   lines */
z := 3 /* inline */ + 4
w := a/* nothing takes its place */b
s := "// not a comment" + '&& nor this'
t := [/* kept */] + x[1] // cut after the subscript
u := 5 /* spans
two lines */ + 6
// a whole-line comment
   && an indented one
v := 1 / 2 & 3 * 4
