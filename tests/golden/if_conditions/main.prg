#define VERSION 3
#define NAME "abc"
#define ON .T.
#if VERSION >= 2
a := 1
#else
a := 2
#endif
#if VERSION > "2" .AND. NAME == "abc"
b := 1
#endif
#if UNDEFINED_NAME
c := 1
#else
c := 2
#endif
#if UNDEFINED_NAME == 0 .AND. ON
d := 1
#endif
#if .T. .and. .F.
e := 1
#endif
#if .F. .OR. .T.
f := 1
#endif
#if 1 .OR. 1 .AND. 0
g := 1
#endif
#if 0 .AND. 0 .OR. 1
h := 1
#endif
#ifdef NOT_DEFINED
#if 1
i := 1
#else
i := 2
#endif
#endif
#if "abc" < "abd"
j := 1
#endif
#if (1)
#endif
#if 1 <> 2
#endif
k := 1
