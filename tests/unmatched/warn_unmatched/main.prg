#command COPY <a> TO <b> => CopyFile( <a>, <b> )
#command COPY <a> TO <b> VIA <c> => CopyVia( <a>, <b>, <c> )
COPY x TO y
COPY x FROM y
COPY x TO y VIA
n := 1
