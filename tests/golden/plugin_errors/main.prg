#pragma PPPLUGIN("no_such_plugin.so", "Hook")
#pragma ppplugin("lib")
#pragma PPPLUGIN ( "no_such_plugin.so" ,
x := 1
#pragma pack(1)
