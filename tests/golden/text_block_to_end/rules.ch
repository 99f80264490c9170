#command TEXT => text QOut,__TextEnd
