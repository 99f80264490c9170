#define DEBUG
#define LEVEL 2
#if defined(DEBUG) .OR. defined(TRACE)
debugOrTrace := 1
#endif
#if defined(TRACE)
trace := 1
#else
noTrace := 1
#endif
#if defined( DEBUG ) .AND. LEVEL >= 2
deep := 1
#endif
#if defined(DEBUG
open := 1
#endif
