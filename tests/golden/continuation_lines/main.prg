x := 1 + ;
     2
a := 1; b := 2
   h := 1;   i := 2
c := 3 ;   // a comment after the separator
   + 4
d := 5 ;;
   + 6
e := "a ; b" ; f := 7
g := { 1, ;
       2, ;
       3 }
? "end"
