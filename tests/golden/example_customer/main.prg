* customer.prg: browse the customer table one record at a time and edit it
* on a form of SAY and GET fields.
#define K_ESC   27

PROCEDURE Main()
   LOCAL nChoice := 1, cScreen

   SET SCOREBOARD OFF
   SET CONFIRM ON
   SET DELETED ON
   SET WRAP ON
   SET MESSAGE TO 23 CENTER
   SET COLOR TO W+/B, N/W, B
   SAVE SCREEN TO cScreen
   USE customer INDEX custname, custno ALIAS cust NEW SHARED
   DO WHILE nChoice != 0
      ShowRecord()
      @ 21, 4  PROMPT " Next "     MESSAGE "Show the next customer"
      @ 21, 14 PROMPT " Previous " MESSAGE "Show the previous customer"
      @ 21, 28 PROMPT " Edit "     MESSAGE "Change this customer"
      @ 21, 38 PROMPT " Find "     MESSAGE "Look a customer up by name"
      MENU TO nChoice
      DO CASE
      CASE nChoice == 1
         SKIP
         IF Eof()
            GO BOTTOM
         ENDIF
      CASE nChoice == 2
         SKIP -1
      CASE nChoice == 3
         EditRecord()
      CASE nChoice == 4
         FindByName()
      ENDCASE
   ENDDO
   CLOSE cust
   RESTORE SCREEN FROM cScreen
RETURN

STATIC PROCEDURE ShowRecord()
   CLS
   @ 1, 1 TO 19, 78 DOUBLE COLOR "W+/B"
   @ 2, 3 SAY "Customer" COLOR "GR+/B"
   @ 2, 66 SAY RecNo() PICTURE "99999"
   @ 4, 3 SAY "Name:    " + cust->name
   @ 5, 3 SAY "City:    " + cust->city
   @ 7, 3 SAY "Balance: "
   @ 7, 12 SAY cust->balance PICTURE "@E 999,999.99" COLOR iif( cust->balance < 0, "R+/B", "W+/B" )
RETURN

STATIC PROCEDURE EditRecord()
   LOCAL GetList := {}
   LOCAL cName := cust->name, cCity := cust->city, nLimit := cust->limit

   @ 4, 3 SAY "Name:    " GET cName PICTURE "@!" VALID !Empty( cName )
   @ 5, 3 SAY "City:    " GET cCity WHEN !Empty( cName )
   @ 9, 3 SAY "Limit:   " GET nLimit RANGE 0, 100000 PICTURE "999,999"
   READ
   IF LastKey() != K_ESC .AND. RLock()
      REPLACE name WITH cName, city WITH cCity, ;
              limit WITH nLimit
      COMMIT
      UNLOCK
   ENDIF
RETURN

STATIC PROCEDURE FindByName()
   LOCAL GetList := {}, cName := Space( 30 ), nRecord := RecNo()

   @ 23, 0
   @ 23, 2 SAY "Name to find:" GET cName PICTURE "@!"
   READ
   SET ORDER TO 1
   SET SOFTSEEK ON
   SEEK Trim( cName )
   SET SOFTSEEK OFF
   IF Eof()
      GOTO nRecord
      ?? Chr( 7 )
   ENDIF
RETURN
