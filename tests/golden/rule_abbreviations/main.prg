#command DISPLAY <x> => ShowIt(<x>)
DISP 1
displ 2
DISPLAY 3
DIS 4
DISPLAYS 5
#xcommand XDISPLAY <x> => XShowIt(<x>)
XDISPLAY 1
xdisplay 2
XDISP 3
#command SET COLOUR TO <c> => ColourIt(<c>)
SET COLO TO 1
SET colou TO 2
SET COLOUR TO 3
#command SET COLOR TO <c> => ColorIt(<c>)
SET COLO TO 4
SET COLOR TO 5
#translate INKEY(<n>) => KeyIt(<n>)
x := inke(1) + INKEY(2) + Ink(3)
#xtranslate XINKEY(<n>) => XKeyIt(<n>)
y := XINKEY(1) + xinkey(2) + XINK(3)
#define Limit 10
z := Limit + LIMIT + limit
#command SORT <f: ASCENDING, DESCENDING> => SortIt(<"f">)
SORT desc
SORT ASCEND
SORT asc
#xcommand XSORT <f: ASCENDING, DESCENDING> => XSortIt(<"f">)
XSORT descending
XSORT desc
