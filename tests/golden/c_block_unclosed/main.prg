? 1
#pragma BEGINDUMP
int x; /* not closed
