#command TEXT => text QOut,__TextEnd
#command TEXT INTO <v> => text literal <v>
#command TEXT INTO <v> TRIMMED => text literal <v>,,ltrim
#command TEXT INTO <v> WITH <s> => text literal <v>,<s>
#command GREET => Hello() ; TEXT
