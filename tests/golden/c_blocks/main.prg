#define One Two
#command ? <x> => QOut( <x> )
? One
#pragma BEGINDUMP
#include <windows.h>
#if defined( __WIN32__ )
static int One( void ) { return 1; }   // ? One ;
#else
	? One   
#endif
  #  pragma   EndDump
? One
#ifdef NOT_DEFINED
#pragma BEGINDUMP
#if 1
int y;
#pragma ENDDUMP
#endif
? 3
