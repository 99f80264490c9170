#include "workload.h"

#include <string>

namespace {

// The word of rule i: five letters whose first four differ from rule to
// rule, as the words of a command family do where four letters may stand
// for a word.
std::string RuleWord(int i) {
  unsigned n = (static_cast<unsigned>(i) * 7919u + 13u) % (26u * 26u * 26u * 26u);
  std::string word;
  for (int k = 0; k < 4; ++k, n /= 26) word += static_cast<char>('A' + n % 26);
  return word + "E";
}

// The keywords of rule i: a distinct word, or SET followed by one.
std::string RuleWords(const WorkloadShape& shape, int i) {
  return shape.sharedFirstWord ? "SET " + RuleWord(i) : RuleWord(i);
}

// The C name of rule i.
std::string MacroName(const WorkloadShape& shape, int i) {
  return (shape.sharedFirstWord ? "SET_" : "") + RuleWord(i);
}

// The lines use the rules in turn.
int RuleOfLine(const WorkloadShape& shape, int line) { return line % shape.rules; }

// The pattern with every "%s" replaced by `words` and every "%d" by `n`.
std::string Format(const char* pattern, const std::string& words, int n) {
  std::string text;
  const std::string number = std::to_string(n);
  for (const char* p = pattern; *p != '\0'; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      text += words;
      ++p;
    } else if (p[0] == '%' && p[1] == 'd') {
      text += number;
      ++p;
    } else {
      text += *p;
    }
  }
  return text;
}

}  // namespace

// Three rule shapes, by rule number: an expression with a TO clause and an
// optional COLOR, a list with an optional FOR, and a restricted ON/OFF.
std::string MatchedHeader(const WorkloadShape& shape) {
  std::string text = "#define MAXV 100\n";
  for (int i = 0; i < shape.rules; ++i) {
    const std::string words = RuleWords(shape, i);
    switch (i % 3) {
      case 0:
        text += Format("#command %s <a> TO <b> [COLOR <c>] => Fn%d( <a>, <b>[, <c>] )\n", words, i);
        break;
      case 1:
        text += Format("#command %s <list,...> [FOR <for>] => Fn%d( { <list> }, <{for}> )\n", words, i);
        break;
      default:
        text += Format("#command %s <x: ON, OFF, &> => Set( %d, <(x)> )\n", words, i);
        break;
    }
  }
  return text;
}

std::string MatchedSource(const WorkloadShape& shape) {
  std::string text;
  for (int line = 0; line < shape.lines; ++line) {
    const int i = RuleOfLine(shape, line);
    const std::string words = RuleWords(shape, i);
    const int k = line % 97;
    switch (i % 3) {
      case 0:
        text += Format("%s nTotal + %d * MAXV TO aVal[ %d ] COLOR \"W/B\"\n", words, k);
        break;
      case 1:
        text += Format("%s cName, nSum + MAXV, %d FOR nCount > %d\n", words, k);
        break;
      default:
        text += Format(k % 2 != 0 ? "%s ON ; nLimit := MAXV + %d\n" : "%s OFF ; nLimit := MAXV + %d\n", words, k);
        break;
    }
  }
  return text;
}

std::string MatchedCHeader(const WorkloadShape& shape) {
  std::string text = "#define MAXV 100\n";
  for (int i = 0; i < shape.rules; ++i) {
    const std::string name = MacroName(shape, i);
    switch (i % 3) {
      case 0: text += Format("#define %s(a, b, c) Fn%d(a, b, c)\n", name, i); break;
      case 1: text += Format("#define %s(l, f) Fn%d({ l }, f)\n", name, i); break;
      default: text += Format("#define %s(x) Set(%d, #x)\n", name, i); break;
    }
  }
  return text;
}

std::string MatchedCSource(const WorkloadShape& shape) {
  std::string text;
  for (int line = 0; line < shape.lines; ++line) {
    const int i = RuleOfLine(shape, line);
    const std::string name = MacroName(shape, i);
    const int k = line % 97;
    switch (i % 3) {
      case 0: text += Format("%s(nTotal + %d * MAXV, aVal[ %d ], \"W/B\");\n", name, k); break;
      case 1: text += Format("%s((cName, nSum + MAXV, %d), nCount > %d);\n", name, k); break;
      default: text += Format(k % 2 != 0 ? "%s(ON); nLimit = MAXV + %d;\n" : "%s(OFF); nLimit = MAXV + %d;\n", name, k); break;
    }
  }
  return text;
}

namespace {

// One procedure of a data-entry program: 40 lines, about half of them
// commands of the standard header.
const char* const kProcedure[] = {
    "PROCEDURE Edit%d( nRec )",
    "   LOCAL cName := Space( 30 ), nTotal := 0, lOk := .T.",
    "   LOCAL aItems := {}, i",
    "   SET DELETED ON",
    "   SET EXACT OFF",
    "   USE customer INDEX custname, custcode NEW SHARED",
    "   SELECT customer",
    "   GO nRec",
    "   IF Eof()",
    "      GO TOP",
    "   ENDIF",
    "   CLEAR SCREEN",
    "   @ 1, 2 SAY \"Customer %d\" COLOR \"W+/B\"",
    "   @ 3, 2 SAY \"Name:\" GET cName PICTURE \"@!\" VALID !Empty( cName )",
    "   @ 4, 2 SAY \"Total:\" GET nTotal PICTURE \"999,999.99\" RANGE 0, 999999",
    "   @ 6, 2 TO 12, 60 DOUBLE",
    "   READ",
    "   IF LastKey() != 27 .AND. lOk",
    "      REPLACE name WITH cName, total WITH nTotal",
    "      COMMIT",
    "   ENDIF",
    "   DO WHILE !Eof() .AND. customer->total > 0",
    "      AAdd( aItems, { customer->name, customer->total * 1.16 } )",
    "      SKIP",
    "   ENDDO",
    "   FOR i := 1 TO Len( aItems )",
    "      ? aItems[ i ][ 1 ], Str( aItems[ i ][ 2 ], 10, 2 )",
    "   NEXT",
    "   SEEK cName",
    "   IF Found()",
    "      DELETE",
    "   ENDIF",
    "   COUNT TO nTotal FOR customer->total > %d",
    "   SET FILTER TO customer->total > 100",
    "   INDEX ON Upper( name ) TO custname",
    "   WAIT \"Press a key\"",
    "   CLOSE DATABASES",
    "   SET COLOR TO \"W/N\"",
    "   RETURN",
    "",
};

}  // namespace

std::string RealisticSource(int lines) {
  std::string text;
  const int per = static_cast<int>(sizeof kProcedure / sizeof kProcedure[0]);
  for (int line = 0; line < lines; ++line) {
    const char* pattern = kProcedure[line % per];
    text += Format(pattern, "", line / per);
    text += "\n";
  }
  return text;
}
