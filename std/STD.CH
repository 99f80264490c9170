// STD.CH: the standard header, read before every source.
// Each standard command of the language becomes calls of the run-time:
// the public function the command stands for, or a "__" function where the
// run-time has no public one. Setting numbers (_SET_...) come from the compiler.
// Where two rules share their words, the one written later is tried first:
// the narrower rule stands below the wider one.
//
// Clauses that the language accepts in any order are optional clauses of one
// run, which match in any order. Where a required clause may also stand
// after the optional ones (COUNT FOR c TO v), an older rule takes the
// clauses before it and writes the statement again in the order of the
// newer rule, which is tried first.

// A condition or a block given to a clause becomes one code block: a block
// stays as written, any other expression is wrapped. Results write
// __PPBlock( value ) where the value stands in an optional clause, which
// would wrap a block a second time.
#xtranslate __PPBlock( <x> )        => <{x}>

//
// Console output and input
//
#command ?                          => QOut()
#command ? <list,...>               => QOut( <list> )
#command ??                         => QQOut()
#command ?? <list,...>              => QQOut( <list> )

#command ACCEPT TO <v>              => <v> := __Accept()
#command ACCEPT <prompt> TO <v>     => <v> := __Accept( <prompt> )
#command INPUT TO <v>               => <v> := __Input()
#command INPUT <prompt> TO <v>      => <v> := __Input( <prompt> )
#command WAIT                       => __Wait()
#command WAIT <prompt>              => __Wait( <prompt> )
#command WAIT TO <v>                => <v> := __Wait()
#command WAIT <prompt> TO <v>       => <v> := __Wait( <prompt> )
#command KEYBOARD <keys>            => __Keyboard( <keys> )
#command CLEAR TYPEAHEAD            => __Keyboard()
#command EJECT                      => __Eject()

//
// Screens
//
#command CLS                        => Scroll() ; SetPos( 0, 0 )
#command CLEAR SCREEN               => CLS
#command CLEAR                      => CLEAR SCREEN ; CLEAR GETS
#command CLEAR GETS                 => ReadKill( .T. ) ; GetList := {}
#command CLEAR MEMORY               => __MClear()
#command CLEAR ALL                  => CLOSE DATABASES ; CLEAR MEMORY ; CLEAR GETS ;;
                                       SET ALTERNATE OFF ; SET ALTERNATE TO

// "@ r, c" alone clears the rest of the line.
#command @ <row>, <col>             => Scroll( <row>, <col>, <row> ) ; SetPos( <row>, <col> )
#command @ <top>, <left> CLEAR      => Scroll( <top>, <left> ) ; SetPos( <top>, <left> )
#command @ <top>, <left> CLEAR TO <bottom>, <right> ;
                                    => Scroll( <top>, <left>, <bottom>, <right> ) ; SetPos( <top>, <left> )

#command @ <top>, <left>, <bottom>, <right> BOX <frame> [COLOR <color>] ;
                                    => DispBox( <top>, <left>, <bottom>, <right>, <frame>[, <color>] )
// A frame is double only when DOUBLE is written: the rule without it comes second.
#command @ <top>, <left> TO <bottom>, <right> [DOUBLE] [COLOR <color>] ;
                                    => DispBox( <top>, <left>, <bottom>, <right>, 2[, <color>] )
#command @ <top>, <left> TO <bottom>, <right> [COLOR <color>] ;
                                    => DispBox( <top>, <left>, <bottom>, <right>, 1[, <color>] )

// With a PICTURE the output is formatted; the rule without one comes second.
#command @ <row>, <col> SAY <xpr> [PICTURE <pic>] [COLOR <color>] ;
                                    => DevPos( <row>, <col> ) ; DevOutPict( <xpr>, <pic>[, <color>] )
#command @ <row>, <col> SAY <xpr> [COLOR <color>] ;
                                    => DevPos( <row>, <col> ) ; DevOut( <xpr>[, <color>] )

// A GET reaches its variable through a block that reads it when called
// without an argument and assigns it otherwise.
#command @ <row>, <col> GET <var> [PICTURE <pic>] [VALID <valid>] [WHEN <when>] ;
                        [RANGE <lo>, <hi>] [COLOR <color>] [SEND <msg>] => ;
         SetPos( <row>, <col> ) ;;
         AAdd( GetList, __GetNew( {|_1| iif( _1 == NIL, <var>, <var> := _1 )}, <"var"> ) );
         [ ; ATail( GetList ):picture := <pic>];
         [ ; ATail( GetList ):postBlock := __PPBlock( <valid> )];
         [ ; ATail( GetList ):preBlock := __PPBlock( <when> )];
         [ ; ATail( GetList ):postBlock := {|_1| __GetRange( _1, <lo>, <hi> )}];
         [ ; ATail( GetList ):colorSpec := <color>];
         [ ; ATail( GetList ):<msg>] ;;
         ATail( GetList ):display()

// SAY and GET on one line: the GET follows the said text after one column.
// Whatever stands between the said text and GET goes with the SAY, so that
// a SAY rule of the program's own (a clause of its own) takes its part too.
#command @ <row>, <col> SAY <say> [<sayclause>] GET <var> ;
                        [PICTURE <pic>] [VALID <valid>] [WHEN <when>] [RANGE <lo>, <hi>] ;
                        [COLOR <color>] [SEND <msg>] => ;
         @ <row>, <col> SAY <say>[ <sayclause>] ;;
         @ Row(), Col() + 1 GET <var>[ PICTURE <pic>][ VALID <valid>][ WHEN <when>];
         [ RANGE <lo>, <hi>][ COLOR <color>][ SEND <msg>]

#command READ                       => ReadModal( GetList ) ; GetList := {}
#command READ SAVE                  => ReadModal( GetList )

#command @ <row>, <col> PROMPT <prompt> [MESSAGE <msg>] ;
                                    => __AtPrompt( <row>, <col>, <prompt>[, <msg>] )
#command MENU TO <v>                => <v> := __MenuTo( {|_1| iif( _1 == NIL, <v>, <v> := _1 )}, <"v"> )

#command SAVE SCREEN                => __ScreenSave()
#command SAVE SCREEN TO <v>         => <v> := SaveScreen( 0, 0, MaxRow(), MaxCol() )
#command RESTORE SCREEN             => __ScreenRestore()
#command RESTORE SCREEN FROM <v>    => RestScreen( 0, 0, MaxRow(), MaxCol(), <v> )

// Colours: a colour list written as it stands, an expression in brackets,
// a macro, or nothing for the default colours.
#command SET COLOR TO <*colors*>      => SetColor( #<colors> )
#command SET COLOR TO ( <c> )       => SetColor( <c> )
#command SET COLOR TO <c: &>        => SetColor( <(c)> )
#command SET COLOR TO               => SetColor( "" )
#translate SET COLOUR TO            => SET COLOR TO

//
// Settings. A switch takes ON, OFF, a macro, or a logical expression in
// brackets; the words reach the run-time as the strings "ON" and "OFF".
//
#command SET EXACT <x: ON, OFF, &>        => Set( _SET_EXACT, <(x)> )
#command SET EXACT ( <x> )                => Set( _SET_EXACT, <x> )
#command SET FIXED <x: ON, OFF, &>        => Set( _SET_FIXED, <(x)> )
#command SET FIXED ( <x> )                => Set( _SET_FIXED, <x> )
#command SET CENTURY <x: ON, OFF, &>      => __SetCentury( <(x)> )
#command SET CENTURY ( <x> )              => __SetCentury( <x> )
#command SET CONSOLE <x: ON, OFF, &>      => Set( _SET_CONSOLE, <(x)> )
#command SET CONSOLE ( <x> )              => Set( _SET_CONSOLE, <x> )
#command SET ALTERNATE <x: ON, OFF, &>    => Set( _SET_ALTERNATE, <(x)> )
#command SET ALTERNATE ( <x> )            => Set( _SET_ALTERNATE, <x> )
#command SET PRINTER <x: ON, OFF, &>      => Set( _SET_PRINTER, <(x)> )
#command SET PRINTER ( <x> )              => Set( _SET_PRINTER, <x> )
#command SET EXCLUSIVE <x: ON, OFF, &>    => Set( _SET_EXCLUSIVE, <(x)> )
#command SET EXCLUSIVE ( <x> )            => Set( _SET_EXCLUSIVE, <x> )
#command SET SOFTSEEK <x: ON, OFF, &>     => Set( _SET_SOFTSEEK, <(x)> )
#command SET SOFTSEEK ( <x> )             => Set( _SET_SOFTSEEK, <x> )
#command SET UNIQUE <x: ON, OFF, &>       => Set( _SET_UNIQUE, <(x)> )
#command SET UNIQUE ( <x> )               => Set( _SET_UNIQUE, <x> )
#command SET DELETED <x: ON, OFF, &>      => Set( _SET_DELETED, <(x)> )
#command SET DELETED ( <x> )              => Set( _SET_DELETED, <x> )
#command SET BELL <x: ON, OFF, &>         => Set( _SET_BELL, <(x)> )
#command SET BELL ( <x> )                 => Set( _SET_BELL, <x> )
#command SET CONFIRM <x: ON, OFF, &>      => Set( _SET_CONFIRM, <(x)> )
#command SET CONFIRM ( <x> )              => Set( _SET_CONFIRM, <x> )
#command SET ESCAPE <x: ON, OFF, &>       => Set( _SET_ESCAPE, <(x)> )
#command SET ESCAPE ( <x> )               => Set( _SET_ESCAPE, <x> )
#command SET INTENSITY <x: ON, OFF, &>    => Set( _SET_INTENSITY, <(x)> )
#command SET INTENSITY ( <x> )            => Set( _SET_INTENSITY, <x> )
#command SET SCOREBOARD <x: ON, OFF, &>   => Set( _SET_SCOREBOARD, <(x)> )
#command SET SCOREBOARD ( <x> )           => Set( _SET_SCOREBOARD, <x> )
#command SET WRAP <x: ON, OFF, &>         => Set( _SET_WRAP, <(x)> )
#command SET WRAP ( <x> )                 => Set( _SET_WRAP, <x> )
#command SET HARDCOMMIT <x: ON, OFF, &>   => Set( _SET_HARDCOMMIT, <(x)> )
#command SET HARDCOMMIT ( <x> )           => Set( _SET_HARDCOMMIT, <x> )
// The language shows no commands as it runs them: SET TALK is accepted and
// does nothing.
#command SET TALK <x: ON, OFF, &>         =>
#command SET TALK ( <x> )                 =>
// SET STATUS (a status line) and SET SAFETY (asking before a file is
// overwritten) are settings of older dialects that programs still carry:
// accepted, and they do nothing.
#command SET STATUS <x: ON, OFF, &>       =>
#command SET STATUS ( <x> )               =>
#command SET SAFETY <x: ON, OFF, &>       =>
#command SET SAFETY ( <x> )               =>
#command SET DELIMITERS <x: ON, OFF, &>   => Set( _SET_DELIMITERS, <(x)> )
#command SET DELIMITERS ( <x> )           => Set( _SET_DELIMITERS, <x> )
#command SET DELIMITERS TO <c>            => Set( _SET_DELIMCHARS, <c> )
#command SET DELIMITERS TO DEFAULT        => Set( _SET_DELIMCHARS, "::" )
#command SET DELIMITERS TO                => Set( _SET_DELIMCHARS, "::" )

// The cursor is a shape number: 1 shows it, 0 hides it.
#command SET CURSOR ON                    => SetCursor( 1 )
#command SET CURSOR OFF                   => SetCursor( 0 )
#command SET CURSOR <x: &>                => SetCursor( iif( Upper( <(x)> ) == "ON", 1, 0 ) )
#command SET CURSOR ( <x> )               => SetCursor( iif( <x>, 1, 0 ) )

#command SET DECIMALS TO                  => Set( _SET_DECIMALS, 0 )
#command SET DECIMALS TO <n>              => Set( _SET_DECIMALS, <n> )
#command SET EPOCH TO <year>              => Set( _SET_EPOCH, <year> )
#command SET MARGIN TO                    => Set( _SET_MARGIN, 0 )
#command SET MARGIN TO <n>                => Set( _SET_MARGIN, <n> )
#command SET TYPEAHEAD TO <n>             => Set( _SET_TYPEAHEAD, <n> )
#command SET MESSAGE TO                   => Set( _SET_MESSAGE, 0 ) ; Set( _SET_MCENTER, .F. )
#command SET MESSAGE TO <row> [<centre: CENTER, CENTRE>] ;
                                          => Set( _SET_MESSAGE, <row> ) ; Set( _SET_MCENTER, <.centre.> )

// Date formats by country; the run-time widens "yy" while SET CENTURY is on.
#command SET DATE FORMAT [TO] <f>         => Set( _SET_DATEFORMAT, <f> )
#command SET DATE [TO] AMERICAN           => Set( _SET_DATEFORMAT, "mm/dd/yy" )
#command SET DATE [TO] ANSI               => Set( _SET_DATEFORMAT, "yy.mm.dd" )
#command SET DATE [TO] BRITISH            => Set( _SET_DATEFORMAT, "dd/mm/yy" )
#command SET DATE [TO] FRENCH             => Set( _SET_DATEFORMAT, "dd/mm/yy" )
#command SET DATE [TO] GERMAN             => Set( _SET_DATEFORMAT, "dd.mm.yy" )
#command SET DATE [TO] ITALIAN            => Set( _SET_DATEFORMAT, "dd-mm-yy" )
#command SET DATE [TO] JAPANESE           => Set( _SET_DATEFORMAT, "yy/mm/dd" )
#command SET DATE [TO] USA                => Set( _SET_DATEFORMAT, "mm-dd-yy" )

// Paths arrive quoted when they were written bare; a bracketed expression
// or a macro is passed as it stands.
#command SET PATH TO <*path*>             => Set( _SET_PATH, <(path)> )
#command SET PATH TO                      => Set( _SET_PATH, "" )
#command SET DEFAULT TO <*path*>          => Set( _SET_DEFAULT, <(path)> )
#command SET DEFAULT TO                   => Set( _SET_DEFAULT, "" )

#command SET ALTERNATE TO <(file)> [<add: ADDITIVE>] ;
                                          => Set( _SET_ALTFILE, <(file)>, <.add.> )
#command SET ALTERNATE TO                 => Set( _SET_ALTFILE, "" )
#command SET PRINTER TO <(device)> [<add: ADDITIVE>] ;
                                          => Set( _SET_PRINTFILE, <(device)>, <.add.> )
#command SET PRINTER TO                   => Set( _SET_PRINTFILE, "" )
#command SET DEVICE TO <x: SCREEN, PRINTER, &> => Set( _SET_DEVICE, <(x)> )
#command SET DEVICE TO ( <x> )            => Set( _SET_DEVICE, <x> )

// A hot key calls its procedure with the caller's name, line and variable.
// TO is required before a procedure: an optional TO would be given up for
// the procedure marker when nothing follows it. A procedure is a name, a
// name with "()" or a macro; the "()" is dropped before the call is written.
// A call written with arguments is made with those arguments.
#command SET KEY <n> [TO]                 => SetKey( <n>, NIL )
#command SET KEY <n> TO <proc>            => SetKey( <n>, {|p, l, v| <proc>( p, l, v )} )
#command SET KEY <n> TO <proc>( <args,...> ) => SetKey( <n>, {|p, l, v| <proc>( <args> )} )
#command SET KEY <n> TO <proc>()          => SetKey( <n>, {|p, l, v| <proc>( p, l, v )} )
// A function key types its text, any expression of characters.
#command SET FUNCTION <n> [TO]            => __SetFunction( <n> )
#command SET FUNCTION <n> TO <text>       => __SetFunction( <n>, <text> )
#command SET FORMAT TO                    => __SetFormat()
#command SET FORMAT TO <proc>             => __SetFormat( {|| <proc>()} )
#command SET FORMAT TO <proc>()           => __SetFormat( {|| <proc>()} )

#command SET ORDER TO                     => dbSetOrder( 0 )
#command SET ORDER TO <n>                 => dbSetOrder( <n> )
#command SET ORDER TO TAG <(tag)> [IN <(bag)>] => ordSetFocus( <(tag)>[, <(bag)>] )
// A scope limits the keys of the current order: the top and the bottom key,
// both the same key when one is given, none when none is.
// SCOPE abbreviates SCOPETOP and SCOPEBOTTOM: its rules come after theirs.
#command SET SCOPETOP TO                  => ordScope( 0, NIL )
#command SET SCOPETOP TO <key>            => ordScope( 0, <key> )
#command SET SCOPEBOTTOM TO               => ordScope( 1, NIL )
#command SET SCOPEBOTTOM TO <key>         => ordScope( 1, <key> )
#command SET SCOPE TO                     => ordScope( 0, NIL ) ; ordScope( 1, NIL )
#command SET SCOPE TO <key>               => ordScope( 0, <key> ) ; ordScope( 1, <key> )
#command SET SCOPE TO <top>, <bottom>     => ordScope( 0, <top> ) ; ordScope( 1, <bottom> )
#command SET INDEX TO                     => dbClearIndex()
#command SET INDEX TO <(first)> [, <(more)>] ;
                                          => dbClearIndex() ; dbSetIndex( <(first)> )[ ; dbSetIndex( <(more)> )]
#command SET INDEX TO <(first)> [, <(more)>] ADDITIVE ;
                                          => dbSetIndex( <(first)> )[ ; dbSetIndex( <(more)> )]
#command SET FILTER TO                    => dbClearFilter()
#command SET FILTER TO <cond>             => dbSetFilter( <{cond}>, <"cond"> )
#command SET RELATION TO                  => dbClearRelation()
#command SET RELATION TO <key> INTO <(alias)> [, [TO] <key2> INTO <(alias2)>] => ;
         dbClearRelation() ; dbSetRelation( <(alias)>, <{key}>, <"key"> );
         [ ; dbSetRelation( <(alias2)>, __PPBlock( <key2> ), <"key2"> )]
#command SET RELATION TO <key> INTO <(alias)> [, [TO] <key2> INTO <(alias2)>] ADDITIVE => ;
         dbSetRelation( <(alias)>, <{key}>, <"key"> );
         [ ; dbSetRelation( <(alias2)>, __PPBlock( <key2> ), <"key2"> )]
// ADDITIVE may also stand first (and is then taken once more at the end).
#command SET RELATION ADDITIVE TO <key> INTO <(alias)> [, [TO] <key2> INTO <(alias2)>] [ADDITIVE] => ;
         dbSetRelation( <(alias)>, <{key}>, <"key"> );
         [ ; dbSetRelation( <(alias2)>, __PPBlock( <key2> ), <"key2"> )]

//
// Work areas
//
// The sharing mode is .F. with EXCLUSIVE, .T. with SHARED, and left to
// SET EXCLUSIVE (an empty argument) when neither is written.
#command USE                              => dbCloseArea()
#command USE <(db)> [VIA <rdd>] [ALIAS <a>] [<new: NEW>] [EXCLUSIVE] [SHARED] ;
             [<ro: READONLY>] [INDEX <(index1)> [, <(indexn)>]] => ;
         dbUseArea( <.new.>, <rdd>, <(db)>, <(a)>, .F., <.ro.> );
         [ ; dbSetIndex( <(index1)> )][ ; dbSetIndex( <(indexn)> )]
#command USE <(db)> [VIA <rdd>] [ALIAS <a>] [<new: NEW>] [SHARED] ;
             [<ro: READONLY>] [INDEX <(index1)> [, <(indexn)>]] => ;
         dbUseArea( <.new.>, <rdd>, <(db)>, <(a)>, .T., <.ro.> );
         [ ; dbSetIndex( <(index1)> )][ ; dbSetIndex( <(indexn)> )]
#command USE <(db)> [VIA <rdd>] [ALIAS <a>] [<new: NEW>] ;
             [<ro: READONLY>] [INDEX <(index1)> [, <(indexn)>]] => ;
         dbUseArea( <.new.>, <rdd>, <(db)>, <(a)>, , <.ro.> );
         [ ; dbSetIndex( <(index1)> )][ ; dbSetIndex( <(indexn)> )]

// An area number reaches dbSelectArea() as a string of digits, which no
// alias can be.
#command SELECT <area>                    => dbSelectArea( <(area)> )

#command CLOSE                            => dbCloseArea()
#command CLOSE <alias>                    => <alias>->( dbCloseArea() )
#command CLOSE DATABASES                  => dbCloseAll()
#command CLOSE INDEXES                    => dbClearIndex()
#command CLOSE ALTERNATE                  => Set( _SET_ALTFILE, "" )
#command CLOSE FORMAT                     => __SetFormat()
#command CLOSE ALL                        => CLOSE DATABASES ; dbSelectArea( 1 ) ; CLOSE FORMAT ;;
                                             CLOSE ALTERNATE

#command COMMIT                           => dbCommitAll()
#command UNLOCK                           => dbUnlock()
#command UNLOCK ALL                       => dbUnlockAll()

//
// Records. The scope clauses FOR, WHILE, NEXT, RECORD, REST and ALL become
// the last five arguments of dbEval(): for and while blocks, the count,
// the record, and whether to start at the current record.
//
#command APPEND BLANK                     => dbAppend()

// The clauses written before FROM (APPEND RECORD n FROM f) move behind it.
#command APPEND [FIELDS <fields,...>] [FOR <for>] [WHILE <while>] [NEXT <next>] ;
             [RECORD <rec>] [<rest: REST>] [<all: ALL>] FROM <file> [<*more*>] => ;
         APPEND FROM <file>[ FIELDS <fields>][ FOR <for>][ WHILE <while>][ NEXT <next>];
         [ RECORD <rec>][ <rest>][ <all>][ <more>]
#command APPEND FROM <(file)> [FIELDS <fields,...>] [FOR <for>] [WHILE <while>] ;
             [NEXT <next>] [RECORD <rec>] [<rest: REST>] [ALL] [DELIMITED [WITH <delim>]] => ;
         __dbAppendDelim( <(file)>, <(delim)>, { <(fields)> }, <{for}>, <{while}>, <next>, <rec>, <.rest.> )
#command APPEND FROM <(file)> [FIELDS <fields,...>] [FOR <for>] [WHILE <while>] ;
             [NEXT <next>] [RECORD <rec>] [<rest: REST>] [ALL] [SDF] => ;
         __dbAppendSdf( <(file)>, { <(fields)> }, <{for}>, <{while}>, <next>, <rec>, <.rest.> )
#command APPEND FROM <(file)> [FIELDS <fields,...>] [FOR <for>] [WHILE <while>] ;
             [NEXT <next>] [RECORD <rec>] [<rest: REST>] [ALL] [VIA <rdd>] => ;
         __dbAppend( <(file)>, { <(fields)> }, <{for}>, <{while}>, <next>, <rec>, <.rest.>[, <rdd>] )

// The clauses written before TO (COPY FIELDS a, b TO f FOR c) move behind it.
#command COPY [FIELDS <fields,...>] [FOR <for>] [WHILE <while>] [NEXT <next>] ;
             [RECORD <rec>] [<rest: REST>] [<all: ALL>] TO <file> [<*more*>] => ;
         COPY TO <file>[ FIELDS <fields>][ FOR <for>][ WHILE <while>][ NEXT <next>];
         [ RECORD <rec>][ <rest>][ <all>][ <more>]
#command COPY TO <(file)> [FIELDS <fields,...>] [FOR <for>] [WHILE <while>] ;
             [NEXT <next>] [RECORD <rec>] [<rest: REST>] [ALL] [DELIMITED [WITH <delim>]] => ;
         __dbCopyDelim( <(file)>, <(delim)>, { <(fields)> }, <{for}>, <{while}>, <next>, <rec>, <.rest.> )
#command COPY TO <(file)> [FIELDS <fields,...>] [FOR <for>] [WHILE <while>] ;
             [NEXT <next>] [RECORD <rec>] [<rest: REST>] [ALL] [SDF] => ;
         __dbCopySdf( <(file)>, { <(fields)> }, <{for}>, <{while}>, <next>, <rec>, <.rest.> )
#command COPY TO <(file)> [FIELDS <fields,...>] [FOR <for>] [WHILE <while>] ;
             [NEXT <next>] [RECORD <rec>] [<rest: REST>] [ALL] [VIA <rdd>] => ;
         __dbCopy( <(file)>, { <(fields)> }, <{for}>, <{while}>, <next>, <rec>, <.rest.>[, <rdd>] )
#command COPY STRUCTURE TO <(file)> [FIELDS <fields,...>] ;
                                          => __dbCopyStruct( <(file)>, { <(fields)> } )
#command COPY STRUCTURE FIELDS <fields,...> TO <(file)> ;
                                          => __dbCopyStruct( <(file)>, { <(fields)> } )
#command COPY STRUCTURE EXTENDED TO <(file)> => __dbCopyXStruct( <(file)> )

// An index is an order in a bag: TO names the bag, TAG the order. The
// conditions go to ordCondSet() first: the for condition as text and block,
// ALL, the while and eval blocks, the eval interval, the start record, the
// scope, DESCENDING, then ADDITIVE, USECURRENT, CUSTOM, NOOPTIMIZE and
// TEMPORARY; ordCreate() then builds the order on the key.
#command INDEX ON <key> [TAG <(tag)>] [TO <(file)>] [FOR <for>] [WHILE <while>] ;
             [EVAL <eval>] [EVERY <every>] [NEXT <next>] [RECORD <rec>] [<rest: REST>] ;
             [<all: ALL>] [<unique: UNIQUE>] [ASCENDING] [<descend: DESCENDING>] ;
             [<add: ADDITIVE>] [<cur: USECURRENT>] [<custom: CUSTOM>] [<noopt: NOOPTIMIZE>] ;
             [<temp: TEMPORARY>] => ;
         ordCondSet( <"for">, <{for}>, <.all.>, <{while}>, <{eval}>, <every>, RecNo(), ;
                     <next>, <rec>, <.rest.>, <.descend.>, <.add.>, <.cur.>, <.custom.>, ;
                     <.noopt.>, <.temp.> ) ;;
         ordCreate( <(file)>, <(tag)>, <"key">, <{key}>, <.unique.> )
// Without a tag or a condition the index is created as it stands.
#command INDEX ON <key> TO <(file)>       => dbCreateIndex( <(file)>, <"key">, <{key}> )
#command INDEX ON <key> TO <(file)> UNIQUE => dbCreateIndex( <(file)>, <"key">, <{key}>, .T. )
#command REINDEX [EVAL <eval>] [EVERY <every>] ;
                                          => ordCondSet( , , , , <{eval}>, <every> ) ; ordListRebuild()
#command REINDEX                          => dbReindex()
#command DELETE TAG <(tag)> [IN <(bag)>]  => ordDestroy( <(tag)>[, <(bag)>] )

// SOFTSEEK and LAST are left to SET SOFTSEEK and the first key when not written.
#command SEEK <key> [<soft: SOFTSEEK>] [<last: LAST>] => dbSeek( <key>, [<.soft.>][, <.last.>] )
#command SEEK <key>                       => dbSeek( <key> )
#command FIND <*text*>                    => dbSeek( <(text)> )

#command GO <n>                           => dbGoto( <n> )
#command GO TOP                           => dbGoTop()
#command GO BOTTOM                        => dbGoBottom()
#command GOTO <n>                         => dbGoto( <n> )
#command GOTO TOP                         => dbGoTop()
#command GOTO BOTTOM                      => dbGoBottom()

#command SKIP                             => dbSkip( 1 )
#command SKIP <n>                         => dbSkip( <n> )
#command SKIP ALIAS <a>                   => <a>->( dbSkip( 1 ) )
#command SKIP <n> ALIAS <a>               => <a>->( dbSkip( <n> ) )

#command LOCATE [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] [<rest: REST>] [ALL] ;
                                          => __dbLocate( <{for}>, <{while}>, <next>, <rec>, <.rest.> )
#command CONTINUE                         => __dbContinue()

// Without a scope or condition only the current record changes. The scope
// may stand before the fields too (REPLACE ALL f WITH v).
#command REPLACE [<f1> WITH <v1>] [, <fn> WITH <vn>] [FOR <for>] [WHILE <while>] ;
             [NEXT <next>] [RECORD <rec>] [<rest: REST>] [ALL] => ;
         dbEval( {|| _FIELD-><f1> := <v1>[, _FIELD-><fn> := <vn>]}, ;
                 <{for}>, <{while}>, <next>, <rec>, <.rest.> )
#command REPLACE <f1> WITH <v1> [, <fn> WITH <vn>] ;
                                          => _FIELD-><f1> := <v1>[ ; _FIELD-><fn> := <vn>]

#command DELETE [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] [<rest: REST>] [ALL] ;
                                          => dbEval( {|| dbDelete()}, <{for}>, <{while}>, <next>, <rec>, <.rest.> )
#command DELETE                           => dbDelete()
#command RECALL [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] [<rest: REST>] [ALL] ;
                                          => dbEval( {|| dbRecall()}, <{for}>, <{while}>, <next>, <rec>, <.rest.> )
#command RECALL                           => dbRecall()
#command PACK                             => __dbPack()
#command ZAP                              => __dbZap()

#command COUNT [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] [<rest: REST>] [<all: ALL>] ;
             TO <v> [<*more*>] => ;
         COUNT TO <v>[ FOR <for>][ WHILE <while>][ NEXT <next>][ RECORD <rec>][ <rest>][ <all>][ <more>]
#command COUNT TO <v> [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] [<rest: REST>] [ALL] => ;
         <v> := 0 ; dbEval( {|| <v> := <v> + 1}, <{for}>, <{while}>, <next>, <rec>, <.rest.> )
// The clauses written before TO (SUM x FOR c TO v) move behind the variables.
#command SUM <x,...> [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] [<rest: REST>] ;
             [<all: ALL>] TO <*vars*> => ;
         SUM <x> TO <vars>[ FOR <for>][ WHILE <while>][ NEXT <next>][ RECORD <rec>][ <rest>][ <all>]
#command AVERAGE <x,...> [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] [<rest: REST>] ;
             [<all: ALL>] TO <*vars*> => ;
         AVERAGE <x> TO <vars>[ FOR <for>][ WHILE <while>][ NEXT <next>][ RECORD <rec>][ <rest>][ <all>]
#command SUM <x1> [, <xn>] TO <v1> [, <vn>] [FOR <for>] [WHILE <while>] ;
             [NEXT <next>] [RECORD <rec>] [<rest: REST>] [ALL] => ;
         <v1> := [<vn> := ]0 ;;
         dbEval( {|| <v1> := <v1> + <x1>[, <vn> := <vn> + <xn>]}, ;
                 <{for}>, <{while}>, <next>, <rec>, <.rest.> )
// The averages divide by the number of records counted, at least 1.
#command AVERAGE <x1> [, <xn>] TO <v1> [, <vn>] [FOR <for>] [WHILE <while>] ;
             [NEXT <next>] [RECORD <rec>] [<rest: REST>] [ALL] => ;
         M->__AvgCount := 0 ; <v1> := [<vn> := ]0 ;;
         dbEval( {|| M->__AvgCount := M->__AvgCount + 1, <v1> := <v1> + <x1>[, <vn> := <vn> + <xn>]}, ;
                 <{for}>, <{while}>, <next>, <rec>, <.rest.> ) ;;
         <v1> := <v1> / Max( M->__AvgCount, 1 )[ ; <vn> := <vn> / Max( M->__AvgCount, 1 )]

#command SORT [ON <fields,...>] [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] ;
             [<rest: REST>] [<all: ALL>] TO <file> [<*more*>] => ;
         SORT TO <file>[ ON <fields>][ FOR <for>][ WHILE <while>][ NEXT <next>];
         [ RECORD <rec>][ <rest>][ <all>][ <more>]
#command SORT TO <(file)> [ON <fields,...>] [FOR <for>] [WHILE <while>] ;
             [NEXT <next>] [RECORD <rec>] [<rest: REST>] [ALL] => ;
         __dbSort( <(file)>, { <(fields)> }, <{for}>, <{while}>, <next>, <rec>, <.rest.> )
#command TOTAL ON <key> [FIELDS <fields,...>] [FOR <for>] [WHILE <while>] [NEXT <next>] ;
             [RECORD <rec>] [<rest: REST>] [<all: ALL>] TO <file> [<*more*>] => ;
         TOTAL ON <key> TO <file>[ FIELDS <fields>][ FOR <for>][ WHILE <while>][ NEXT <next>];
         [ RECORD <rec>][ <rest>][ <all>][ <more>]
#command TOTAL ON <key> TO <(file)> [FIELDS <fields,...>] [FOR <for>] [WHILE <while>] ;
             [NEXT <next>] [RECORD <rec>] [<rest: REST>] [ALL] => ;
         __dbTotal( <(file)>, <{key}>, { <(fields)> }, <{for}>, <{while}>, <next>, <rec>, <.rest.> )
#command UPDATE FROM <(alias)> ON <key> [<random: RANDOM>] REPLACE <f1> WITH <x1> ;
             [, <fn> WITH <xn>] => ;
         __dbUpdate( <(alias)>, <{key}>, <.random.>, {|| _FIELD-><f1> := <x1>[, _FIELD-><fn> := <xn>]} )
#command JOIN WITH <(alias)> TO <(file)> [FIELDS <fields,...>] [FOR <for>] ;
                                          => __dbJoin( <(alias)>, <(file)>, { <(fields)> }[, __PPBlock( <for> )] )

// LIST shows every record in the scope, DISPLAY only the current one
// unless a scope, a condition or ALL is written.
#command LIST [<list,...>] [<off: OFF>] [<prn: TO PRINTER>] [TO FILE <(file)>] [FOR <for>] ;
             [WHILE <while>] [NEXT <next>] [RECORD <rec>] [<rest: REST>] [ALL] => ;
         __dbList( <.off.>, { <{list}> }, .T., <{for}>, <{while}>, <next>, <rec>, <.rest.>, <.prn.>[, <(file)>] )
#command DISPLAY [<list,...>] [<off: OFF>] [<prn: TO PRINTER>] [TO FILE <(file)>] [FOR <for>] ;
             [WHILE <while>] [NEXT <next>] [RECORD <rec>] [<rest: REST>] [<all: ALL>] => ;
         __dbList( <.off.>, { <{list}> }, <.all.>, <{for}>, <{while}>, <next>, <rec>, <.rest.>, <.prn.>[, <(file)>] )

// Reports and labels from their form files: the printer, the file and the
// console first, then the scope, then the options of each.
#command REPORT FORM <(form)> [HEADING <heading>] [<plain: PLAIN>] [<noeject: NOEJECT>] ;
             [<summary: SUMMARY>] [<noconsole: NOCONSOLE>] [<prn: TO PRINTER>] [TO FILE <(file)>] ;
             [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] [<rest: REST>] [ALL] => ;
         __ReportForm( <(form)>, <.prn.>, <(file)>, <.noconsole.>, <{for}>, <{while}>, <next>, <rec>, ;
                       <.rest.>, <.plain.>, <heading>, <.noeject.>, <.summary.> )
#command LABEL FORM <(form)> [<sample: SAMPLE>] [<noconsole: NOCONSOLE>] [<prn: TO PRINTER>] ;
             [TO FILE <(file)>] [FOR <for>] [WHILE <while>] [NEXT <next>] [RECORD <rec>] ;
             [<rest: REST>] [ALL] => ;
         __LabelForm( <(form)>, <.prn.>, <(file)>, <.noconsole.>, <{for}>, <{while}>, <next>, <rec>, ;
                      <.rest.>, <.sample.> )

//
// Memory, files and the program
//
#command STORE <value> TO <v1> [, <vn>]   => <v1> := [<vn> := ]<value>
#command RELEASE <vars,...>               => __MXRelease( <"vars"> )
#command RELEASE ALL                      => __MRelease( "*", .T. )
#command RELEASE ALL LIKE <*skel*>        => __MRelease( #<skel>, .T. )
#command RELEASE ALL EXCEPT <*skel*>      => __MRelease( #<skel>, .F. )
#command SAVE TO <(file)> [ALL]           => __MSave( <(file)>, "*", .T. )
#command SAVE ALL TO <(file)>             => __MSave( <(file)>, "*", .T. )
#command SAVE ALL LIKE <#skel> TO <(file)> => __MSave( <(file)>, #<skel>, .T. )
#command SAVE ALL EXCEPT <#skel> TO <(file)> => __MSave( <(file)>, #<skel>, .F. )
#command SAVE TO <(file)> ALL LIKE <*skel*> => __MSave( <(file)>, #<skel>, .T. )
#command SAVE TO <(file)> ALL EXCEPT <*skel*> => __MSave( <(file)>, #<skel>, .F. )
#command RESTORE FROM <(file)> [<add: ADDITIVE>] => __MRestore( <(file)>, <.add.> )

// A procedure file is compiled with the program: it becomes a required file,
// read after the source.
#command SET PROCEDURE TO <(file)>        => #procreq <(file)>
#command SET PROCEDURE TO                 =>

#command QUIT                             => __Quit()
#command CANCEL                           => __Quit()
#command RUN <*cmd*>                      => __Run( #<cmd> )
#command RUN ( <cmd> )                    => __Run( <cmd> )
#command ! <*cmd*>                        => RUN <cmd>

#command ERASE <(file)>                   => FErase( <(file)> )
#command DELETE FILE <(file)>             => FErase( <(file)> )
#command RENAME <(old)> TO <(new)>        => FRename( <(old)>, <(new)> )
#command COPY FILE <(src)> TO <(dest)>    => __CopyFile( <(src)>, <(dest)> )
#command TYPE <(file)> [<prn: TO PRINTER>] [TO FILE <(dest)>] ;
                                          => __TypeFile( <(file)>, <.prn.>[, <(dest)>] )

//
// TEXT blocks. The line processor turns each line up to ENDTEXT into a
// statement: "text QOut" prints the lines and calls the function after the
// comma at the end; "text literal" assigns them to a variable, with an
// optional suffix after each line and the option ltrim.
//
#command TEXT                             => text QOut,QQOut
#command TEXT TO PRINTER                  => __TextSave( "PRINTER" ) ; text QOut,__TextRestore
#command TEXT TO FILE <(file)>            => __TextSave( <(file)> ) ; text QOut,__TextRestore
#command TEXT INTO <v>                    => text literal <v>
#command TEXT INTO <v> WRAP               => text literal <v>,Chr(13)+Chr(10)
#command TEXT INTO <v> WRAP <eol>         => text literal <v>,<eol>
#command TEXT INTO <v> TRIMMED            => text literal <v>,,ltrim
