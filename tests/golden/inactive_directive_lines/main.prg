#ifdef NOTDEF
#
#define X /* a
  b */ 1
#endif
after
#ifdef
last
#endif
