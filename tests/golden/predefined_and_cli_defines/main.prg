x := VRKVER
y := __VRK__
#ifdef __VERKAL2__
z := 1
#endif
#ifdef DEBUG
a := LEVEL
#endif
#ifdef __VRK_PROFILE__
not profiled
#endif
