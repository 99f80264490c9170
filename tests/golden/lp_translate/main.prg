#translate IsEmpty(<x>) => Empty(<x>)
#xtranslate AT_END => (Eof())
if IsEmpty(a) .and. IsEmpty( b ) ; x := AT_END
y := ISEMPTY(c)
z := ISEM(c)
