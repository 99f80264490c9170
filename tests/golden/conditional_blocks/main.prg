#ifdef __VRK__
a := 1
#else
a := 2
#endif
#ifndef __VRK__
b := 1
#else
   b := 2 ; // joined
   + 3
#endif
#ifdef NOT_DEFINED
#error not shown
#stdout not shown
#foo unknown words are not reported here
#define X ;
   continued
c := 1
#else
c := 2
#endif
d := 3
