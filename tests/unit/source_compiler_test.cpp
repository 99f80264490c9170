// The source-pattern compiler: elements, escapes, operator codes, markers of
// every form, optional clauses and their links, ";" continuations, the end of
// a definition inside a clause, the ordering of clause runs and the stop
// lists. Expected dumps are written from the pattern by hand.
#include <gtest/gtest.h>

#include <string>

#include "source/context.h"
#include "compiler_support.h"
#include "rules/source_compiler.h"

namespace {

// One pattern text and what must be seen after compiling it: the element tree as a dump, the text
// left unread and the diagnostics. The three tables of these rows run through the same test body,
// so a new row is enough to cover a new pattern form. The unread text matters as much as the tree,
// because the reader of the result side carries on from there: an arrow is left in the source,
// while a line end that closes the definition is taken.
struct CompileCase {
  const char* name;
  // Shows up in the dump as the first number of an element: 4 for RuleCommand, 2 for RuleXCommand,
  // 1 for RuleTranslate.
  std::uint16_t kind;
  const char* text;
  // Nested content is indented by two blanks a level, so a misplaced element shows as a wrong
  // indent and not just as a wrong order.
  const char* dump;
  const char* rest;     // what is left unread
  const char* reports;  // diagnostics, "" for none
};

// Names a parameterised case after its `name` field.
template <typename T>
std::string CaseName(const ::testing::TestParamInfo<T>& param) {
  // GoogleTest accepts a name only when it is not empty, holds letters, digits or underscores and
  // is unique within its instantiation. A blank, a hyphen or a repeated name in a table therefore
  // stops the whole test program at start, not just that row.
  return param.param.name;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const CompileCase& c, std::ostream* os) { *os << c.name; }

class SourceCompileTest : public CompilerTest, public ::testing::WithParamInterface<CompileCase> {};

// Compiles one row from a fresh source and checks the tree, the reading position and the reports
// together, since a malformed marker can give the right tree and still swallow one token too many.
TEST_P(SourceCompileTest, CompilesToTheExpectedPattern) {
  const CompileCase& c = GetParam();
  SourceFile* source = Source(c.text);
  PatternList* list = Own(CompileSourcePattern(source, c.kind));
  // Has to be fatal: the next line reads through the pointer.
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->kind, c.kind);
  EXPECT_EQ(Dump(list), c.dump) << c.text;
  EXPECT_EQ(Rest(source), c.rest) << c.text;
  EXPECT_EQ(Reports(), c.reports) << c.text;
  // The depth lives in the shared context and outlives the call. It must be back at 0 even in the
  // rows whose clauses are never closed, or the next definition would start as if inside a clause.
  EXPECT_EQ(gContext->side.optionalDepth, 0);
  ExpectLinked(list, nullptr, true);
}

// The second number of a word is its length, cut to 4 under RuleCommand: COLOR gives 4 and TO
// gives 2, while COLOUR under RuleXCommand gives 6. Quotes count, so 'str' also gives 4. A lone
// letter or underscore is still a word, but a lone digit is a character. Operators are stored by
// meaning, so .y. comes out as .t. and .N. as .f., whereas .x. falls apart into a full stop, a
// word and a full stop, and ":" and "=" with a blank between them stay two characters.
const CompileCase kElements[] = {
    {"Words", RuleCommand, "SET COLOR TO <x> => y\n",
     "STRING 4 3 \"SET\"\n"
     "STRING 4 4 \"COLOR\"\n"
     "STRING 4 2 \"TO\"\n"
     "MARKER 4 0 regular x\n",
     "=> y\n", ""},
    {"FullLengthWords", RuleXCommand, "DISPLAY COLOUR=>",
     "STRING 2 7 \"DISPLAY\"\n"
     "STRING 2 6 \"COLOUR\"\n",
     "=>", ""},
    {"SingleCharacters", RuleCommand, "A + _ 1 'str' 12.5 =>",
     "STRING 4 1 \"A\"\n"
     "CHAR 4 0 '+'\n"
     "STRING 4 1 \"_\"\n"
     "CHAR 4 0 '1'\n"
     "STRING 4 4 \"'str'\"\n"
     "STRING 4 4 \"12.5\"\n",
     "=>", ""},
    {"Escapes", RuleCommand, "\\[ a \\<x> \\\\=>",
     "CHAR 4 0 '['\n"
     "STRING 4 1 \"a\"\n"
     "CHAR 4 0 '<'\n"
     "STRING 4 1 \"x\"\n"
     "CHAR 4 0 '>'\n"
     "CHAR 4 0 '\\\\'\n",
     "=>", ""},
    {"Operators", RuleTranslate, ".AND. .y. .N. := .or. .Not. .t. .F. =>",
     "CHAR 1 0 op .and.\n"
     "CHAR 1 0 op .t.\n"
     "CHAR 1 0 op .f.\n"
     "CHAR 1 0 op :=\n"
     "CHAR 1 0 op .or.\n"
     "CHAR 1 0 op .not.\n"
     "CHAR 1 0 op .t.\n"
     "CHAR 1 0 op .f.\n",
     "=>", ""},
    {"PlainFullStops", RuleTranslate, "a.b .x. .T : = =>",
     "STRING 1 1 \"a\"\n"
     "CHAR 1 0 '.'\n"
     "STRING 1 1 \"b\"\n"
     "CHAR 1 0 '.'\n"
     "STRING 1 1 \"x\"\n"
     "CHAR 1 0 '.'\n"
     "CHAR 1 0 '.'\n"
     "STRING 1 1 \"T\"\n"
     "CHAR 1 0 ':'\n"
     "CHAR 1 0 '='\n",
     "=>", ""},
    {"NotMarkers", RuleCommand, "a <= b <> c =>",
     "STRING 4 1 \"a\"\n"
     "CHAR 4 0 '<'\n"
     "CHAR 4 0 '='\n"
     "STRING 4 1 \"b\"\n"
     "CHAR 4 0 '<'\n"
     "CHAR 4 0 '>'\n"
     "STRING 4 1 \"c\"\n",
     "=>", ""},
    {"ClosingBracketWithoutClause", RuleCommand, "FOO ] =>",
     "STRING 4 3 \"FOO\"\n"
     "CHAR 4 0 ']'\n",
     "=>", ""},
    {"EmptyPattern", RuleCommand, "=> x", "", "=> x", ""},
    {"EndsAtLineEnd", RuleCommand, "FOO BAR\nNEXT =>", "STRING 4 3 \"FOO\"\nSTRING 4 3 \"BAR\"\n", "NEXT =>", ""},
    {"EndsAtEndOfText", RuleCommand, "FOO", "STRING 4 3 \"FOO\"\n", "", ""},
    {"CommentsSkipped", RuleCommand, "FOO /* x */ BAR // c\nNEXT",
     "STRING 4 3 \"FOO\"\nSTRING 4 3 \"BAR\"\n", "NEXT", ""},
    // A backslash escapes nothing at a line end: the line end still ends the
    // definition, and the next line is not taken into the pattern.
    {"BackslashBeforeLineEnd", RuleCommand, "FOO \\\nBAR => x", "STRING 4 3 \"FOO\"\n", "BAR => x", ""},
    {"BackslashAtEndOfText", RuleCommand, "FOO \\", "STRING 4 3 \"FOO\"\n", "", ""},
};
// The prefix becomes part of the test name, as in
// Elements/SourceCompileTest.CompilesToTheExpectedPattern/Words, so row names need to be unique
// only within one table.
INSTANTIATE_TEST_SUITE_P(Elements, SourceCompileTest, ::testing::ValuesIn(kElements),
                         CaseName<CompileCase>);

// A failed closer uses up the tokens it looked at. In "<*x> Y" the ">" is taken where "*" belongs
// and Y where ">" belongs, so neither appears in the dump; in "<x*> Y" just the "*" is used up,
// and ">" and Y become elements. "<x: ON, OFF) Y>" takes the ")" and then Y, which leaves the ">".
// A name of 20 letters keeps its first 16. The words of a restricted marker carry kind 8 and their
// full length, 7 for RECORDS, even in a RuleCommand pattern.
const CompileCase kMarkers[] = {
    {"Regular", RuleCommand, "<x> <(y)> <(z> =>",
     "MARKER 4 0 regular x\nMARKER 4 0 regular y\nMARKER 4 0 regular z\n", "=>", ""},
    {"List", RuleCommand, "<x,...> =>", "MARKER 4 0 list x\n", "=>", ""},
    {"Restricted", RuleCommand, "<x: ON, OFF> =>",
     "MARKER 4 0 restricted x\n"
     "  words:\n"
     "    PARAM 8 2 \"ON\"\n"
     "    CHAR 8 0 ','\n"
     "    PARAM 8 3 \"OFF\"\n",
     "=>", ""},
    {"RestrictedSeveralWords", RuleCommand, "<x:ALL RECORDS,NEXT> =>",
     "MARKER 4 0 restricted x\n"
     "  words:\n"
     "    PARAM 8 3 \"ALL\"\n"
     "    PARAM 8 7 \"RECORDS\"\n"
     "    CHAR 8 0 ','\n"
     "    PARAM 8 4 \"NEXT\"\n",
     "=>", ""},
    {"Wild", RuleCommand, "<*x*> =>", "MARKER 4 0 wild x\n", "=>", ""},
    {"Blank", RuleCommand, "<#x> =>", "MARKER 4 0 blank x\n", "=>", ""},
    {"NameCutToSixteen", RuleCommand, "<abcdefghijklmnopqrst> =>", "MARKER 4 0 regular abcdefghijklmnop\n", "=>",
     ""},
    // A marker not closed as its form requires stays, inert; reading goes on
    // after the tokens read.
    {"WildWithoutStar", RuleCommand, "<*x> Y =>", "MARKER 4 0 inert x\n", "=>", "test.prg:1: error PP509\n"},
    {"StarClosingRegular", RuleCommand, "<x*> Y =>", "MARKER 4 0 inert x\nCHAR 4 0 '>'\nSTRING 4 1 \"Y\"\n", "=>",
     "test.prg:1: error PP509\n"},
    {"WrongCloser", RuleCommand, "FOO <x y> BAR =>",
     "STRING 4 3 \"FOO\"\nMARKER 4 0 inert x\nCHAR 4 0 '>'\nSTRING 4 3 \"BAR\"\n", "=>",
     "test.prg:1: error PP509\n"},
    {"RestrictedUnclosedKeepsNoWords", RuleCommand, "<x: ON, OFF) Y> =>", "MARKER 4 0 inert x\nCHAR 4 0 '>'\n", "=>",
     "test.prg:1: error PP509\n"},
    // The line end still ends the definition when it stands where ">" belongs.
    {"LineEndInMarker", RuleCommand, "FOO <x\nNEXT =>", "STRING 4 3 \"FOO\"\nMARKER 4 0 inert x\n", "NEXT =>",
     "test.prg:1: error PP509\n"},
    {"LineEndInListMarker", RuleCommand, "FOO <x,\nNEXT", "STRING 4 3 \"FOO\"\nMARKER 4 0 inert x\n", "NEXT",
     "test.prg:1: error PP509\n"},
    {"WordListEndsAtLineEnd", RuleCommand, "FOO <x: ON, OFF\nNEXT",
     "STRING 4 3 \"FOO\"\nMARKER 4 0 inert x\n", "NEXT", "test.prg:1: error PP509\n"},
    {"WordListEndsAtEndOfText", RuleCommand, "FOO <x: ON", "STRING 4 3 \"FOO\"\nMARKER 4 0 inert x\n", "",
     "test.prg:1: error PP509\n"},
    {"NameMissingAtLineEnd", RuleCommand, "FOO <\nNEXT", "STRING 4 3 \"FOO\"\nMARKER 4 0 inert \n", "NEXT",
     "test.prg:1: error PP506\ntest.prg:1: error PP509\n"},
};
INSTANTIATE_TEST_SUITE_P(Markers, SourceCompileTest, ::testing::ValuesIn(kMarkers),
                         CaseName<CompileCase>);

const CompileCase kClauses[] = {
    {"Nested", RuleCommand, "FOO [<a> [, <b>]] =>",
     "STRING 4 3 \"FOO\"\n"
     "OPTION 4 0 [\n"
     "  MARKER 4 0 regular a\n"
     "  OPTION 4 0 [\n"
     "    CHAR 4 0 ','\n"
     "    MARKER 4 0 regular b\n",
     "=>", ""},
    {"Empty", RuleCommand, "FOO [] BAR =>", "STRING 4 3 \"FOO\"\nOPTION 4 0 []\nSTRING 4 3 \"BAR\"\n", "=>", ""},
    {"BracketInsideClauseEscaped", RuleCommand, "[\\]] =>", "OPTION 4 0 [\n  CHAR 4 0 ']'\n", "=>", ""},
    // A clause still open when the definition ends is closed and reported at
    // the definition's line.
    {"OpenAtLineEnd", RuleCommand, "FOO [BAR <x>\nNEXT",
     "STRING 4 3 \"FOO\"\nOPTION 4 0 [\n  STRING 4 3 \"BAR\"\n  MARKER 4 0 regular x\n", "NEXT",
     "test.prg:1: error PP509\n"},
    {"TwoOpenAtArrow", RuleCommand, "FOO [BAR [<x> => y",
     "STRING 4 3 \"FOO\"\nOPTION 4 0 [\n  STRING 4 3 \"BAR\"\n  OPTION 4 0 [\n    MARKER 4 0 regular x\n", "=> y",
     "test.prg:1: error PP509\n"},
    {"OpenAtEndOfText", RuleCommand, "FOO [A", "STRING 4 3 \"FOO\"\nOPTION 4 0 [\n  STRING 4 1 \"A\"\n", "",
     "test.prg:1: error PP509\n"},
    {"OpenAfterContinuation", RuleCommand, "FOO [A ;\nB\nNEXT",
     "STRING 4 3 \"FOO\"\nOPTION 4 0 [\n  STRING 4 1 \"A\"\n  STRING 4 1 \"B\"\n", "NEXT",
     "test.prg:1: error PP509\n"},
};
INSTANTIATE_TEST_SUITE_P(Clauses, SourceCompileTest, ::testing::ValuesIn(kClauses),
                         CaseName<CompileCase>);

// Checks the upward links, which lead from an element to the option node around it and not to the
// list that holds it. An element at the top level has a null link, and so has the outer option
// node itself.
TEST_F(CompilerTest, ClauseNodesNameTheirClause) {
  PatternList* list = Own(CompileSourcePattern(Source("FOO [<a> [, <b>]] =>"), RuleCommand));
  // The first element is FOO, so the next one is the outer clause; its last element is the inner
  // clause.
  PatternNode* outer = list->first->next;
  PatternNode* inner = outer->value.clause->last;
  // The checks below follow the clause held by this node, so anything other than an option node
  // must end the test here.
  ASSERT_EQ(ElementKindOf(inner), PAT_OPTION);
  EXPECT_EQ(list->first->clause, nullptr);
  EXPECT_EQ(outer->clause, nullptr);
  EXPECT_EQ(outer->value.clause->first->clause, outer);
  EXPECT_EQ(inner->clause, outer);
  EXPECT_EQ(inner->value.clause->first->clause, inner);
  EXPECT_EQ(inner->value.clause->last->clause, inner);
}

// Compiles two definitions from one source. The first ends at the line end with its clause still
// open; the second then meets a "]" with no clause open and must keep it as a plain character,
// while its own [Z] still opens and closes normally.
TEST_F(CompilerTest, DefinitionAfterAnOpenClauseCompilesBalanced) {
  SourceFile* source = Source("FOO [BAR\nX ] Y [Z] =>");
  Own(CompileSourcePattern(source, RuleCommand));
  EXPECT_EQ(gContext->side.optionalDepth, 0);
  PatternList* next = Own(CompileSourcePattern(source, RuleCommand));
  EXPECT_EQ(Dump(next),
            "STRING 4 1 \"X\"\n"
            "CHAR 4 0 ']'\n"
            "STRING 4 1 \"Y\"\n"
            "OPTION 4 0 [\n"
            "  STRING 4 1 \"Z\"\n");
  // The one report belongs to the first definition; the unmatched "]" of the second is not an
  // error.
  EXPECT_EQ(Reports(), "test.prg:1: error PP509\n");
}

// A null source is an accepted input with a null result, so callers can pass on a source they
// failed to create.
TEST_F(CompilerTest, NullSourceGivesNull) { EXPECT_EQ(CompileSourcePattern(nullptr, RuleCommand), nullptr); }

// ---- continuations

struct ContinuationCase {
  const char* text;
  const char* dump;
  const char* rest;
  const char* output;  // line ends written for the joined lines
  int line;            // the source's line afterwards
};

void PrintTo(const ContinuationCase& c, std::ostream* os) { *os << c.text; }

class ContinuationTest : public CompilerTest, public ::testing::WithParamInterface<ContinuationCase> {};

TEST_P(ContinuationTest, SemicolonAtLineEndJoinsTheNextLine) {
  const ContinuationCase& c = GetParam();
  SourceFile* source = Source(c.text);
  PatternList* list = Own(CompileSourcePattern(source, RuleCommand));
  EXPECT_EQ(Dump(list), c.dump) << c.text;
  EXPECT_EQ(Rest(source), c.rest) << c.text;
  EXPECT_EQ(OutputText(), c.output) << c.text;
  EXPECT_EQ(source->line, c.line) << c.text;
  EXPECT_EQ(Reports(), "");
}

// These rows have no name field, so GoogleTest numbers the tests from 0; inserting a row in the
// middle renumbers those after it. A comment after the ";" does not stop it from being the last
// thing on its line.
INSTANTIATE_TEST_SUITE_P(
    Lines, ContinuationTest,
    ::testing::Values(
        ContinuationCase{"FOO <a> ;\n  TO <b> => x", "STRING 4 3 \"FOO\"\nMARKER 4 0 regular a\nSTRING 4 2 \"TO\"\n"
                                                     "MARKER 4 0 regular b\n",
                         "=> x", "\n", 2},
        ContinuationCase{"A;\nB ;\n\tC => x", "STRING 4 1 \"A\"\nSTRING 4 1 \"B\"\nSTRING 4 1 \"C\"\n", "=> x",
                         "\n\n", 3},
        ContinuationCase{"A ; // note\nB => x", "STRING 4 1 \"A\"\nSTRING 4 1 \"B\"\n", "=> x", "\n", 2},
        ContinuationCase{"[A ;\nB] => x", "OPTION 4 0 [\n  STRING 4 1 \"A\"\n  STRING 4 1 \"B\"\n", "=> x", "\n",
                         2},
        // an empty line after the joined one ends the definition
        ContinuationCase{"A ;\n\nB => x", "STRING 4 1 \"A\"\n", "B => x", "\n", 3},
        // ";" not at the end of the line is an element
        ContinuationCase{"A ; B\nC", "STRING 4 1 \"A\"\nCHAR 4 0 ';'\nSTRING 4 1 \"B\"\n", "C", "", 2},
        // after an escaped ";", a marker or a clause, the line end ends the definition
        ContinuationCase{"A \\;\nB", "STRING 4 1 \"A\"\nCHAR 4 0 ';'\n", "B", "", 2},
        ContinuationCase{"A ; <x>\nB", "STRING 4 1 \"A\"\nCHAR 4 0 ';'\nMARKER 4 0 regular x\n", "B", "", 2},
        ContinuationCase{"A ; [B]\nC", "STRING 4 1 \"A\"\nCHAR 4 0 ';'\nOPTION 4 0 [\n  STRING 4 1 \"B\"\n", "C", "",
                         2}));

// ---- markers: errors under NOERROR stop without leaking

TEST_F(CompilerTest, ErrorInsideAClauseStopsAndRestoresTheDepth) {
  // Turns a reported error into a stop, so the compile call is left from the middle of its work.
  // The bad marker sits two clauses deep, which makes the depth check below meaningful.
  SetNoError(true);
  SourceFile* source = Source("FOO [A [<x y> B] C] =>");
  // The stop leaves the compile call before Own receives a list, so nothing in this test can
  // release the partly built pattern; that falls to the compiler.
  EXPECT_EQ(StopValueOf([&] { Own(CompileSourcePattern(source, RuleCommand)); }),
            ErrMarkerUnclosed - kStopValueBase);
  EXPECT_EQ(gContext->side.optionalDepth, 0);
}

// The other place where an error can stop the compiler: not at a marker but at the end of the
// definition, when the open clause is found. It carries the same error number as an unclosed
// marker.
TEST_F(CompilerTest, OpenClauseUnderNoErrorStops) {
  SetNoError(true);
  EXPECT_EQ(StopValueOf([&] { Own(CompileSourcePattern(Source("FOO [A <x>\n"), RuleCommand)); }),
            ErrMarkerUnclosed - kStopValueBase);
  EXPECT_EQ(gContext->side.optionalDepth, 0);
}

// Reading starts after the "<", which the caller has already taken, and ends with the ">". The
// blank before "tail" must survive, because the reader does not skip ahead once the marker is
// complete.
TEST_F(CompilerTest, ReadMatchMarkerLeavesTheRestUnread) {
  SourceFile* source = Source("x: ON, OFF> tail");
  MarkerRecord* record = ReadMatchMarker(source);
  EXPECT_EQ(record->type, MarkerRestricted);
  EXPECT_STREQ(record->name, "x");
  // A fresh record has no stop list; one is attached later by BuildStopLists, once the elements
  // after the marker are known.
  EXPECT_EQ(record->stopList, nullptr);
  EXPECT_EQ(record->released, 0);
  EXPECT_EQ(Rest(source), " tail");
  // No pattern holds this record, so the test has to destroy it itself.
  MarkerDestroy(record);
}

// ---- word lists

TEST_F(CompilerTest, WordListStopsBeforeItsCloser) {
  // The closer is left for the caller, be it ")", ">" or a line end. Leaving the line end unread
  // is what lets a definition still end there when a marker is cut short. Commas are kept as
  // elements, so "a b" and "a, b" give different lists: two words in a row belong to one choice, a
  // comma starts the next. A closer at once gives an empty list, not null.
  struct Case {
    const char* text;
    const char* dump;
    const char* rest;
  };
  const Case cases[] = {
      {"a, b) x", "PARAM 8 1 \"a\"\nCHAR 8 0 ','\nPARAM 8 1 \"b\"\n", ") x"},
      {"ON,OFF>", "PARAM 8 2 \"ON\"\nCHAR 8 0 ','\nPARAM 8 3 \"OFF\"\n", ">"},
      {") x", "", ") x"},
      {"a, b\nnext", "PARAM 8 1 \"a\"\nCHAR 8 0 ','\nPARAM 8 1 \"b\"\n", "\nnext"},
      {"a b", "PARAM 8 1 \"a\"\nPARAM 8 1 \"b\"\n", ""},
      // line-start mode: "*" begins a comment to the end of the line
      {"a, *b)\n", "PARAM 8 1 \"a\"\nCHAR 8 0 ','\n", "\n"},
  };
  for (const Case& c : cases) {
    SourceFile* source = Source(c.text);
    PatternList* words = Own(ReadWordList(source));
    // The list always has this kind, since the reader is not told the kind of the rule around it.
    // That is where the 8 in the dumps comes from.
    EXPECT_EQ(words->kind, RuleDefine);
    EXPECT_EQ(Dump(words), c.dump) << c.text;
    EXPECT_EQ(Rest(source), c.rest) << c.text;
  }
  EXPECT_EQ(Reports(), "");
}

// ---- ordering of clause runs

struct OrderCase {
  // Also used for the stop list rows further down, where the dump is taken after BuildStopLists
  // has run.
  const char* name;
  const char* text;
  const char* dump;
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class OrderTest : public CompilerTest, public ::testing::WithParamInterface<OrderCase> {};

// A run is a series of clauses with nothing between them. All but its last clause are looked at,
// and the run changes only if both a literal-led and a marker-led clause are among them. The
// marker-led ones then move behind the last clause and keep their order among themselves. In
// RunOfFour a, b and TO are looked at; a and b move behind d, which gives TO, d, a, b.
TEST_P(OrderTest, RunsPutLiteralLedClausesFirst) {
  const OrderCase& c = GetParam();
  PatternList* list = Own(CompileSourcePattern(Source(c.text), RuleCommand));
  EXPECT_EQ(Dump(list), c.dump) << c.text;
  // Moving clauses rewrites the links between neighbours, so they are checked again after the
  // ordering.
  ExpectLinked(list, nullptr, true);
  EXPECT_EQ(Reports(), "");
}

// RunOfTwoKept shows the limit of the rule: with two clauses just the first is looked at, so both
// sorts can never be found and the order stays. In RestrictedCountsButStays the restricted clause
// a keeps its place at the front while b moves behind Y, giving a, TO, Y, b.
const OrderCase kOrders[] = {
    {"RunOfTwoKept", "X [<a>] [TO <b>]",
     "STRING 4 1 \"X\"\n"
     "OPTION 4 0 [\n  MARKER 4 0 regular a\n"
     "OPTION 4 0 [\n  STRING 4 2 \"TO\"\n  MARKER 4 0 regular b\n"},
    {"RunOfThree", "X [<a>] [TO <b>] [FROM <c>] Y",
     "STRING 4 1 \"X\"\n"
     "OPTION 4 0 [\n  STRING 4 2 \"TO\"\n  MARKER 4 0 regular b\n"
     "OPTION 4 0 [\n  STRING 4 4 \"FROM\"\n  MARKER 4 0 regular c\n"
     "OPTION 4 0 [\n  MARKER 4 0 regular a\n"
     "STRING 4 1 \"Y\"\n"},
    {"RunOfFour", "X [<a>] [<b>] [TO <c>] [<d>]",
     "STRING 4 1 \"X\"\n"
     "OPTION 4 0 [\n  STRING 4 2 \"TO\"\n  MARKER 4 0 regular c\n"
     "OPTION 4 0 [\n  MARKER 4 0 regular d\n"
     "OPTION 4 0 [\n  MARKER 4 0 regular a\n"
     "OPTION 4 0 [\n  MARKER 4 0 regular b\n"},
    {"RestrictedCountsButStays", "X [<a: P>] [<b>] [TO <c>] [Y]",
     "STRING 4 1 \"X\"\n"
     "OPTION 4 0 [\n  MARKER 4 0 restricted a\n    words:\n      PARAM 8 1 \"P\"\n"
     "OPTION 4 0 [\n  STRING 4 2 \"TO\"\n  MARKER 4 0 regular c\n"
     "OPTION 4 0 [\n  STRING 4 1 \"Y\"\n"
     "OPTION 4 0 [\n  MARKER 4 0 regular b\n"},
    {"RestrictedAloneDoesNotReorder", "X [<a: P>] [TO <c>] [<b>]",
     "STRING 4 1 \"X\"\n"
     "OPTION 4 0 [\n  MARKER 4 0 restricted a\n    words:\n      PARAM 8 1 \"P\"\n"
     "OPTION 4 0 [\n  STRING 4 2 \"TO\"\n  MARKER 4 0 regular c\n"
     "OPTION 4 0 [\n  MARKER 4 0 regular b\n"},
    // the last clause of a run is not counted
    {"LastLiteralNotCounted", "X [<a>] [<b>] [TO <c>]",
     "STRING 4 1 \"X\"\n"
     "OPTION 4 0 [\n  MARKER 4 0 regular a\n"
     "OPTION 4 0 [\n  MARKER 4 0 regular b\n"
     "OPTION 4 0 [\n  STRING 4 2 \"TO\"\n  MARKER 4 0 regular c\n"},
    {"RunAtTheStart", "[<a>] [TO <b>] [FROM <c>]",
     "OPTION 4 0 [\n  STRING 4 2 \"TO\"\n  MARKER 4 0 regular b\n"
     "OPTION 4 0 [\n  STRING 4 4 \"FROM\"\n  MARKER 4 0 regular c\n"
     "OPTION 4 0 [\n  MARKER 4 0 regular a\n"},
    {"TwoRuns", "[<a>] [B] [C] X [<d>] [E] [F]",
     "OPTION 4 0 [\n  STRING 4 1 \"B\"\n"
     "OPTION 4 0 [\n  STRING 4 1 \"C\"\n"
     "OPTION 4 0 [\n  MARKER 4 0 regular a\n"
     "STRING 4 1 \"X\"\n"
     "OPTION 4 0 [\n  STRING 4 1 \"E\"\n"
     "OPTION 4 0 [\n  STRING 4 1 \"F\"\n"
     "OPTION 4 0 [\n  MARKER 4 0 regular d\n"},
    // a clause of a run that begins with a clause has its own runs ordered
    {"NestedRunOrdered", "X [[<a>] [TO <b>] [FROM <c>]] [Y]",
     "STRING 4 1 \"X\"\n"
     "OPTION 4 0 [\n"
     "  OPTION 4 0 [\n    STRING 4 2 \"TO\"\n    MARKER 4 0 regular b\n"
     "  OPTION 4 0 [\n    STRING 4 4 \"FROM\"\n    MARKER 4 0 regular c\n"
     "  OPTION 4 0 [\n    MARKER 4 0 regular a\n"
     "OPTION 4 0 [\n  STRING 4 1 \"Y\"\n"},
    // ... but not when it is the run's last clause, nor outside a run
    {"NestedRunInLastClauseKept", "X [Y] [[<a>] [TO <b>] [FROM <c>]]",
     "STRING 4 1 \"X\"\n"
     "OPTION 4 0 [\n  STRING 4 1 \"Y\"\n"
     "OPTION 4 0 [\n"
     "  OPTION 4 0 [\n    MARKER 4 0 regular a\n"
     "  OPTION 4 0 [\n    STRING 4 2 \"TO\"\n    MARKER 4 0 regular b\n"
     "  OPTION 4 0 [\n    STRING 4 4 \"FROM\"\n    MARKER 4 0 regular c\n"},
    {"NestedRunOutsideARunKept", "X [[<a>] [TO <b>] [FROM <c>]] Z",
     "STRING 4 1 \"X\"\n"
     "OPTION 4 0 [\n"
     "  OPTION 4 0 [\n    MARKER 4 0 regular a\n"
     "  OPTION 4 0 [\n    STRING 4 2 \"TO\"\n    MARKER 4 0 regular b\n"
     "  OPTION 4 0 [\n    STRING 4 4 \"FROM\"\n    MARKER 4 0 regular c\n"
     "STRING 4 1 \"Z\"\n"},
    // a clause that begins with a clause is counted neither way
    {"ClauseLedNotCounted", "X [[A]] [<b>] [C]",
     "STRING 4 1 \"X\"\n"
     "OPTION 4 0 [\n  OPTION 4 0 [\n    STRING 4 1 \"A\"\n"
     "OPTION 4 0 [\n  MARKER 4 0 regular b\n"
     "OPTION 4 0 [\n  STRING 4 1 \"C\"\n"},
};
// The order rows and the stop list rows are separate suites over one parameter type, so a row name
// may appear in both.
INSTANTIATE_TEST_SUITE_P(Runs, OrderTest, ::testing::ValuesIn(kOrders),
                         CaseName<OrderCase>);

// ---- stop lists

class StopListTest : public CompilerTest, public ::testing::WithParamInterface<OrderCase> {};

// The lists are built in a second pass over the finished tree, after the ordering, because what
// can follow a marker depends on the final order of the clauses.
TEST_P(StopListTest, MarkersStopAtWhatCanFollowThem) {
  const OrderCase& c = GetParam();
  PatternList* list = Own(CompileSourcePattern(Source(c.text), RuleCommand));
  EXPECT_EQ(BuildStopLists(list), 1);
  EXPECT_EQ(Dump(list), c.dump) << c.text;
}

// A clause may be left out, so a stop list takes the first element of each clause that follows and
// goes on until an element that must be there. In the first row a stops at TO, FROM and d. A
// marker inside a clause also stops at the start of that clause, as b does at TO, before what
// comes after it. When nothing more can follow the marker, the list ends with an end mark. A
// restricted marker enters as the marker, not as its words.
const OrderCase kStops[] = {
    {"Example", "CMD <a> [TO <b>] [FROM <c>] <d>",
     "STRING 4 3 \"CMD\"\n"
     "MARKER 4 0 regular a\n"
     "  stop:\n"
     "    STRING 4 2 \"TO\"\n"
     "    STRING 4 4 \"FROM\"\n"
     "    MARKER 4 0 regular d\n"
     "OPTION 4 0 [\n"
     "  STRING 4 2 \"TO\"\n"
     "  MARKER 4 0 regular b\n"
     "    stop:\n"
     "      STRING 4 2 \"TO\"\n"
     "      STRING 4 4 \"FROM\"\n"
     "      MARKER 4 0 regular d\n"
     "OPTION 4 0 [\n"
     "  STRING 4 4 \"FROM\"\n"
     "  MARKER 4 0 regular c\n"
     "    stop:\n"
     "      STRING 4 4 \"FROM\"\n"
     "      MARKER 4 0 regular d\n"
     "MARKER 4 0 regular d\n"
     "  stop:\n"
     "    CHAR 4 0 end\n"},
    {"MarkerLeadingAClauseStopsAtItself", "X [<a> Y] Z",
     "STRING 4 1 \"X\"\n"
     "OPTION 4 0 [\n"
     "  MARKER 4 0 regular a\n"
     "    stop:\n"
     "      MARKER 4 0 regular a\n"
     "      STRING 4 1 \"Y\"\n"
     "  STRING 4 1 \"Y\"\n"
     "STRING 4 1 \"Z\"\n"},
    {"WildAndBlankHaveNone", "X <*w*> <#b> <l,...> <r: ON> Y",
     "STRING 4 1 \"X\"\n"
     "MARKER 4 0 wild w\n"
     "MARKER 4 0 blank b\n"
     "MARKER 4 0 list l\n"
     "  stop:\n"
     "    MARKER 4 0 restricted r\n"
     "MARKER 4 0 restricted r\n"
     "  words:\n"
     "    PARAM 8 2 \"ON\"\n"
     "  stop:\n"
     "    STRING 4 1 \"Y\"\n"
     "STRING 4 1 \"Y\"\n"},
    // a clause at the end adds nothing after its own first element
    {"ClauseAtTheEnd", "X <a> [Y]",
     "STRING 4 1 \"X\"\n"
     "MARKER 4 0 regular a\n"
     "  stop:\n"
     "    STRING 4 1 \"Y\"\n"
     "OPTION 4 0 [\n"
     "  STRING 4 1 \"Y\"\n"},
    {"MarkerAtTheEndOfALastClause", "X [Y <a>]",
     "STRING 4 1 \"X\"\n"
     "OPTION 4 0 [\n"
     "  STRING 4 1 \"Y\"\n"
     "  MARKER 4 0 regular a\n"
     "    stop:\n"
     "      STRING 4 1 \"Y\"\n"
     "      CHAR 4 0 end\n"},
    // a clause that begins with a clause: both first elements, then what follows
    {"ClauseAtTheStartOfAClause", "X <a> [[Y] Z] W",
     "STRING 4 1 \"X\"\n"
     "MARKER 4 0 regular a\n"
     "  stop:\n"
     "    STRING 4 1 \"Y\"\n"
     "    STRING 4 1 \"Z\"\n"
     "    STRING 4 1 \"W\"\n"
     "OPTION 4 0 [\n"
     "  OPTION 4 0 [\n"
     "    STRING 4 1 \"Y\"\n"
     "  STRING 4 1 \"Z\"\n"
     "STRING 4 1 \"W\"\n"},
    {"CopyOfAClause", "X [[Y] <a>]",
     "STRING 4 1 \"X\"\n"
     "OPTION 4 0 [\n"
     "  OPTION 4 0 [\n"
     "    STRING 4 1 \"Y\"\n"
     "  MARKER 4 0 regular a\n"
     "    stop:\n"
     "      OPTION 4 0 shared\n"
     "      CHAR 4 0 end\n"},
    {"InnermostMarkerClimbs", "X [A [<b>]] C",
     "STRING 4 1 \"X\"\n"
     "OPTION 4 0 [\n"
     "  STRING 4 1 \"A\"\n"
     "  OPTION 4 0 [\n"
     "    MARKER 4 0 regular b\n"
     "      stop:\n"
     "        MARKER 4 0 regular b\n"
     "        STRING 4 1 \"C\"\n"
     "STRING 4 1 \"C\"\n"},
};
INSTANTIATE_TEST_SUITE_P(Stops, StopListTest, ::testing::ValuesIn(kStops),
                         CaseName<OrderCase>);

// A stop list takes the kind of the pattern it was built for, here RuleXCommand, and the elements
// copied into it keep the kind word that combines their element kind with their rule kind. The
// null list at the end is accepted and answered with 0, against 1 for a real one.
TEST_F(CompilerTest, StopListsTakeTheListKindAndCopiesKeepTheirOwn) {
  PatternList* list = Own(CompileSourcePattern(Source("X <a> TO"), RuleXCommand));
  BuildStopLists(list);
  // The first element is X, so the marker whose list is wanted is the second.
  const PatternList* stop = list->first->next->value.marker->stopList;
  ASSERT_NE(stop, nullptr);
  EXPECT_EQ(stop->kind, RuleXCommand);
  EXPECT_EQ(stop->first->kind, KindWord(PAT_STRING, RuleXCommand));
  EXPECT_EQ(BuildStopLists(nullptr), 0);
}

// Rules holding stop lists that share every record are destroyed once each
// (the sanitizer build fails on a second release or a leak).
TEST_F(CompilerTest, DestroyingACompiledRuleReleasesEachRecordOnce) {
  // Chosen for different ways of sharing: several clauses in a row, clauses nested three deep, a
  // clause that begins with a clause next to a word list, and a wild marker, which has no stop
  // list of its own.
  const char* patterns[] = {"CMD <a> [TO <b>] [FROM <c>] <d>", "X [<a> [<b> [<c>]]] <d,...>",
                            "X [[<a>] <b>] [<c: P, Q>] <e>", "X <*w*> [<a>] [<b>] [C <c>]"};
  for (const char* text : patterns) {
    Rule* rule = RuleCreate(RuleCommand);
    // Set up before the compile so that the rule is destroyed at the end of each pass, and also if
    // a later step stops.
    RuleGuard guard(rule);
    rule->source = CompileSourcePattern(Source(text), RuleCommand);
    BuildStopLists(rule->source);
    rule->result = PatternListCreate(RuleCommand);
  }
  EXPECT_EQ(Reports(), "");
}

// Inert markers left by malformed ones take part in ordering and stop lists
// as elements, get no stop list themselves, and are released once.
TEST_F(CompilerTest, InertMarkersAreNeverUsedAfterRelease) {
  Rule* rule = RuleCreate(RuleCommand);
  RuleGuard guard(rule);
  // In "<b c>" and "<d y>" the second word is used up as the closer and the ">" is left as an
  // element. The clause led by the inert d counts as marker-led, so it moves behind E and F. That
  // is why the stop list of f runs F, d, g: its own clause's start, the clause now after it, then
  // the element that must follow.
  rule->source = CompileSourcePattern(Source("X <a> <b c> [<d y>] [E] [F <f>] <g: P Q) Z"), RuleCommand);
  BuildStopLists(rule->source);
  rule->result = PatternListCreate(RuleCommand);
  EXPECT_EQ(Dump(rule->source),
            "STRING 4 1 \"X\"\n"
            "MARKER 4 0 regular a\n"
            "  stop:\n"
            "    MARKER 4 0 inert b\n"
            "MARKER 4 0 inert b\n"
            "CHAR 4 0 '>'\n"
            "OPTION 4 0 [\n"
            "  STRING 4 1 \"E\"\n"
            "OPTION 4 0 [\n"
            "  STRING 4 1 \"F\"\n"
            "  MARKER 4 0 regular f\n"
            "    stop:\n"
            "      STRING 4 1 \"F\"\n"
            "      MARKER 4 0 inert d\n"
            "      MARKER 4 0 inert g\n"
            "OPTION 4 0 [\n"
            "  MARKER 4 0 inert d\n"
            "  CHAR 4 0 '>'\n"
            "MARKER 4 0 inert g\n");  // the ")" took the "Z" as the place of ">"
  // One report each for b, d and g. The clause around d is closed properly and adds none.
  EXPECT_EQ(Reports(), "test.prg:1: error PP509\ntest.prg:1: error PP509\ntest.prg:1: error PP509\n");
}

}  // namespace
