// The result-pattern and #define-body compilers: blanks kept as elements,
// result markers of every form bound to their source markers, optional
// result clauses, ";" continuations and their line ends, and parameter
// references of #define bodies. Expected dumps are written by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "source/context.h"
#include "compiler_support.h"
#include "rules/result_compiler.h"
#include "rules/source_compiler.h"

namespace {

// Compiles small result patterns and #define bodies and compares what comes back with dumps
// written out in full. The table-driven test runs each text against one fixed source pattern,
// which has to be compiled first because result markers are bound to its nodes. The tests after it
// follow single links by pointer, look markers up by name, and try null input, a NUL byte and
// stops in the middle of a clause. Source and result compilers share the clause depth in the
// context, so several tests check that it is back at 0. The last tests cover the listing of a
// whole rule and the parameters of #define bodies.
struct ResultCase {
  const char* name;
  const char* text;
  const char* dump;
  // Text still unread when the compiler stops. "NEXT" here shows that the line end closing the
  // definition was consumed and nothing after it.
  const char* rest;
  const char* output;   // line ends written for joined lines
  const char* reports;  // diagnostics, "" for none
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ResultCase; without it a failing case is printed as raw bytes.
void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name; }

// The result becomes part of the test's name, so each case name must be unique and hold only
// letters, digits and underscores.
std::string ResultCaseName(const ::testing::TestParamInfo<ResultCase>& param) { return param.param.name; }

// Result patterns are compiled against the source pattern
// "X <x> [<y,...>] <*w*> <(s)>" of a #command.
class ResultCompileTest : public CompilerTest, public ::testing::WithParamInterface<ResultCase> {
 protected:
  // Blanks make no nodes in a source pattern, so the list is: X, marker x, the option holding y,
  // marker w, marker s. Tests that step through it with first, next and last depend on this order.
  PatternList* SourcePattern() {
    PatternList* pattern = Own(CompileSourcePattern(Source("X <x> [<y,...>] <*w*> <(s)>"), RuleCommand));
    BuildStopLists(pattern);
    return pattern;
  }
};

TEST_P(ResultCompileTest, CompilesToTheExpectedPattern) {
  const ResultCase& c = GetParam();
  PatternList* pattern = SourcePattern();
  SourceFile* source = Source(c.text);
  PatternList* list = Own(CompileResultPattern(source, pattern, RuleCommand));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->kind, RuleCommand);
  EXPECT_EQ(Dump(list), c.dump) << c.text;
  EXPECT_EQ(Rest(source), c.rest) << c.text;
  EXPECT_EQ(OutputText(), c.output) << c.text;
  EXPECT_EQ(Reports(), c.reports) << c.text;
  // Checked for the cases that leave a "[" open as well: the depth outlives the call, and a
  // leftover would make the next pattern take a plain "]" for the end of a clause.
  EXPECT_EQ(gContext->side.optionalDepth, 0);
  ExpectLinked(list, nullptr, false);  // result clauses have no clause links
}

// In the dumps a single character is a CHAR and a longer word a STRING, whose second number is its
// length: 2 for "xy", 3 for 'q' with its quotes. A run of blanks shrinks to one element, and
// blanks after a ";" are dropped. A ";" joins lines only when nothing but blanks or a comment
// follows it: in "A; ;  // c" the first stays as an element and the second continues the line.
// Each joined line adds one "\n" to the output column. A reported marker still keeps its place in
// the list.
const ResultCase kResults[] = {
    {"BlankKept", "? <x>\nNEXT", "CHAR 4 0 '?'\nCHAR 4 0 ' '\nMARKER 4 0 result x bound\n", "NEXT", "", ""},
    {"MarkerForms", "#<x><\"x\"><(x)><{x}><[x]><.x.><[x}><{s]>",
     "MARKER 4 0 dumb x bound\n"
     "MARKER 4 0 normal x bound\n"
     "MARKER 4 0 smart x bound\n"
     "MARKER 4 0 blockify x bound\n"
     "MARKER 4 0 blockify x bound\n"
     "MARKER 4 0 logify x bound\n"
     "MARKER 4 0 blockify x bound\n"
     "MARKER 4 0 blockify s bound\n",
     "", "", ""},
    // a result marker binds to a match marker of any type, in clauses too
    {"BindsToEveryType", "<y> <w> <s>",
     "MARKER 4 0 result y bound\nCHAR 4 0 ' '\nMARKER 4 0 result w bound\nCHAR 4 0 ' '\n"
     "MARKER 4 0 result s bound\n",
     "", "", ""},
    {"Unbound", "a <z> b", "CHAR 4 0 'a'\nCHAR 4 0 ' '\nMARKER 4 0 result z unbound\nCHAR 4 0 ' '\nCHAR 4 0 'b'\n", "",
     "", "test.prg:1: error PP516\n"},
    {"NamesCompareWithCase", "<X>", "MARKER 4 0 result X unbound\n", "", "", "test.prg:1: error PP516\n"},
    {"Continuation", "a := 1 ;\n   b := 2\nNEXT",
     "CHAR 4 0 'a'\nCHAR 4 0 ' '\nCHAR 4 0 ':'\nCHAR 4 0 '='\nCHAR 4 0 ' '\nCHAR 4 0 '1'\nCHAR 4 0 ' '\n"
     "CHAR 4 0 'b'\nCHAR 4 0 ' '\nCHAR 4 0 ':'\nCHAR 4 0 '='\nCHAR 4 0 ' '\nCHAR 4 0 '2'\n",
     "NEXT", "\n", ""},
    {"TwoContinuations", "A; ;  // c\n B;\n C", "CHAR 4 0 'A'\nCHAR 4 0 ';'\nCHAR 4 0 'B'\nCHAR 4 0 'C'\n", "",
     "\n\n", ""},
    {"SemicolonInside", "a ; b", "CHAR 4 0 'a'\nCHAR 4 0 ' '\nCHAR 4 0 ';'\nCHAR 4 0 'b'\n", "", "", ""},
    {"TwoBlanksOneElement", "a  \t b", "CHAR 4 0 'a'\nCHAR 4 0 ' '\nCHAR 4 0 'b'\n", "", "", ""},
    {"LettersAndWords", "x xy 10 'q' =>",
     "CHAR 4 0 'x'\nCHAR 4 0 ' '\nSTRING 4 2 \"xy\"\nCHAR 4 0 ' '\nSTRING 4 2 \"10\"\nCHAR 4 0 ' '\n"
     "STRING 4 3 \"'q'\"\nCHAR 4 0 ' '\nCHAR 4 0 '='\nCHAR 4 0 '>'\n",
     "", "", ""},
    {"Escapes", "\\[\\<x>", "CHAR 4 0 '['\nCHAR 4 0 '<'\nCHAR 4 0 'x'\nCHAR 4 0 '>'\n", "", "", ""},
    // A backslash escapes nothing at a line end: the line end still ends the
    // definition, so no line end becomes an element to be written into a line.
    {"BackslashBeforeLineEnd", "a \\\nNEXT", "CHAR 4 0 'a'\nCHAR 4 0 ' '\n", "NEXT", "", ""},
    {"NotMarkers", "a<=b<>c #x #<=", "CHAR 4 0 'a'\nCHAR 4 0 '<'\nCHAR 4 0 '='\nCHAR 4 0 'b'\nCHAR 4 0 '<'\n"
                                     "CHAR 4 0 '>'\nCHAR 4 0 'c'\nCHAR 4 0 ' '\nCHAR 4 0 '#'\nCHAR 4 0 'x'\n"
                                     "CHAR 4 0 ' '\nCHAR 4 0 '#'\nCHAR 4 0 '<'\nCHAR 4 0 '='\n",
     "", "", ""},
    {"CommentsSkipped", "a /* c */b && d\nNEXT", "CHAR 4 0 'a'\nCHAR 4 0 ' '\nCHAR 4 0 'b'\nCHAR 4 0 ' '\n", "NEXT",
     "", ""},
    {"Clauses", "f( <x> [, <y>] [[<s>]] ) ]",
     "CHAR 4 0 'f'\nCHAR 4 0 '('\nCHAR 4 0 ' '\nMARKER 4 0 result x bound\nCHAR 4 0 ' '\n"
     "OPTION 4 0 [\n  CHAR 4 0 ','\n  CHAR 4 0 ' '\n  MARKER 4 0 result y bound\n"
     "CHAR 4 0 ' '\n"
     "OPTION 4 0 [\n  OPTION 4 0 [\n    MARKER 4 0 result s bound\n"
     "CHAR 4 0 ' '\nCHAR 4 0 ')'\nCHAR 4 0 ' '\nCHAR 4 0 ']'\n",
     "", "", ""},
    {"ClauseOpenAtLineEnd", "a [b <x>\nNEXT",
     "CHAR 4 0 'a'\nCHAR 4 0 ' '\nOPTION 4 0 [\n  CHAR 4 0 'b'\n  CHAR 4 0 ' '\n  MARKER 4 0 result x bound\n",
     "NEXT", "", "test.prg:1: error PP509\n"},
    {"TwoClausesOpenAtEnd", "[a [b", "OPTION 4 0 [\n  CHAR 4 0 'a'\n  CHAR 4 0 ' '\n  OPTION 4 0 [\n    CHAR 4 0 'b'\n",
     "", "", "test.prg:1: error PP509\n"},
    // wrong closing characters of a form: reported, the marker stays
    {"FormClosedWrongly", "<(x]> <\"x'>", "MARKER 4 0 smart x bound\nCHAR 4 0 ' '\nMARKER 4 0 normal x bound\n", "",
     "", "test.prg:1: error PP509\ntest.prg:1: error PP509\n"},
    {"LogifyWithoutDot", "<.x>", "MARKER 4 0 inert x\n", "", "", "test.prg:1: error PP509\ntest.prg:1: error PP509\n"},
    // no ">": reported, the marker stays inert (its link is kept)
    {"NoClosingAngle", "<x y> z", "MARKER 4 0 inert x\nCHAR 4 0 '>'\nCHAR 4 0 ' '\nCHAR 4 0 'z'\n", "", "",
     "test.prg:1: error PP509\n"},
    {"LineEndInMarker", "a <x\nNEXT", "CHAR 4 0 'a'\nCHAR 4 0 ' '\nMARKER 4 0 inert x\n", "NEXT", "",
     "test.prg:1: error PP509\n"},
};
// Gives names such as Results/ResultCompileTest.CompilesToTheExpectedPattern/BlankKept.
INSTANTIATE_TEST_SUITE_P(Results, ResultCompileTest, ::testing::ValuesIn(kResults), ResultCaseName);

// TEST_F on the parameterised fixture is meant for SourcePattern() alone: such a test runs once,
// outside the table, and must not call GetParam().
TEST_F(ResultCompileTest, MarkerLinksToTheSourceNodeOfItsName) {
  PatternList* pattern = SourcePattern();
  PatternList* list = Own(CompileResultPattern(Source("<y> <s> <x>"), pattern, RuleCommand));
  PatternNode* optionY = pattern->first->next->next;
  ASSERT_EQ(ElementKindOf(optionY), PAT_OPTION);
  // The link leads to the marker node inside the clause, not to the option that encloses it. In
  // the result list the blanks count as nodes, so <s> is two steps after <y>.
  EXPECT_EQ(list->first->link, optionY->value.clause->first);
  EXPECT_EQ(list->first->next->next->link, pattern->last);
  EXPECT_EQ(list->last->link, pattern->first->next);
  EXPECT_EQ(FindSourceMarker(nullptr, list->first->value.marker), nullptr);
  EXPECT_EQ(FindSourceMarker(pattern, nullptr), nullptr);
}

// Both names occur twice, once inside the nested clauses and once after them. The search enters a
// clause where it stands before moving on, so "b" is found two levels down and not at the later
// top-level <b>.
TEST_F(ResultCompileTest, FirstMarkerOfANameWinsAndClausesComeFirst) {
  PatternList* pattern = Own(CompileSourcePattern(Source("X [<a> [<b>]] <b> <a>"), RuleCommand));
  // The record serves only as a search key and is never put into a list, so the test has to
  // destroy it itself.
  MarkerRecord* record = MarkerCreate(ResultRegular);
  std::strcpy(record->name, "b");
  PatternNode* inner = pattern->first->next->value.clause->last;
  EXPECT_EQ(FindSourceMarker(pattern, record), inner->value.clause->first);
  std::strcpy(record->name, "a");
  EXPECT_EQ(FindSourceMarker(pattern, record), pattern->first->next->value.clause->first);
  MarkerDestroy(record);
}

// Names that begin alike are told apart by the whole name.
TEST_F(ResultCompileTest, MarkerNamesThatBeginAlikeAreToldApart) {
  PatternList* pattern = Own(CompileSourcePattern(Source("X <sa> [<say>] <s> <t>"), RuleCommand));
  MarkerRecord* record = MarkerCreate(ResultRegular);
  // The misses cover each way of being nearly equal: "sb" shares a first letter with "sa", "sayx"
  // goes on past "say", and the empty name is a prefix of all of them.
  const struct {
    const char* name;
    const PatternNode* found;
  } cases[] = {{"sa", pattern->first->next},
               {"say", pattern->first->next->next->value.clause->first},
               {"s", pattern->last->prev},
               {"t", pattern->last},
               {"sb", nullptr},
               {"sayx", nullptr},
               {"", nullptr}};
  for (const auto& c : cases) {
    std::strcpy(record->name, c.name);
    EXPECT_EQ(FindSourceMarker(pattern, record), c.found) << c.name;
  }
  MarkerDestroy(record);
}

// A NUL byte after "<" is read as a character of the text, and no text may
// hold one: fatal 514, and no marker is made of it.
TEST_F(ResultCompileTest, NulAfterTheAngleIsFatal) {
  SourceFile* source = Source("<@x.>");
  // The "@" only holds the place at index 1; a NUL written in the literal would end the text
  // there.
  source->buffer[1] = '\0';
  // ReadResultMarker starts after the angle, so its caller must have consumed the "<" already.
  SourceNextChar(source);  // the "<"
  // A stop value is the error number less kStopValueBase. The guard would own the record if one
  // were returned after all.
  EXPECT_EQ(StopValueOf([&] { MarkerGuard record(ReadResultMarker(source)); }), ErrSourceUnreadable - kStopValueBase);
  EXPECT_EQ(Reports(), "test.prg:1: error PP514\n");
}

TEST_F(ResultCompileTest, NullSourceGivesNull) {
  // The pattern is null too, so the source has to be tested before the pattern is used.
  EXPECT_EQ(CompileResultPattern(nullptr, nullptr, RuleCommand), nullptr);
  EXPECT_EQ(CompileDefineBody(nullptr, nullptr), nullptr);
}

TEST_F(ResultCompileTest, OpenSourceClauseDoesNotCloseResultBrackets) {
  SourceFile* source = Source("FOO [BAR => a ] b\n");
  PatternList* pattern = Own(CompileSourcePattern(source, RuleCommand));
  EXPECT_EQ(gContext->side.optionalDepth, 0);
  // The source compiler stops in front of "=>" without consuming it. Skipping just these two
  // characters leaves the blank after them, which is why the dump begins with ' '.
  source->position += 2;  // the "=>"
  PatternList* list = Own(CompileResultPattern(source, pattern, RuleCommand));
  // The "]" comes out as an ordinary character because the clause left open on the source side was
  // already given up; its single PP509 is the only report.
  EXPECT_EQ(Dump(list), "CHAR 4 0 ' '\nCHAR 4 0 'a'\nCHAR 4 0 ' '\nCHAR 4 0 ']'\nCHAR 4 0 ' '\nCHAR 4 0 'b'\n");
  EXPECT_EQ(Reports(), "test.prg:1: error PP509\n");
}

TEST_F(ResultCompileTest, UnboundMarkerUnderNoErrorStopsWithoutLeaking) {
  SetNoError(true);
  PatternList* pattern = SourcePattern();
  // Under NOERROR the unbound marker stops processing instead of being reported and kept. The stop
  // leaves the compiler two clauses deep, before Own receives a list, so the compiler itself must
  // release the partial list and reset the depth.
  EXPECT_EQ(StopValueOf([&] { Own(CompileResultPattern(Source("[a [<nothere>]]"), pattern, RuleCommand)); }),
            ErrUnboundMarker - kStopValueBase);
  EXPECT_EQ(gContext->side.optionalDepth, 0);
}

// ---- the rule listing

std::string RuleText(const Rule* rule) {
  std::string text;
  // A lambda without captures converts to a plain function pointer, so the string being built has
  // to travel through the context argument.
  RuleDump(rule, [](void* context, const char* piece) { *static_cast<std::string*>(context) += piece; }, &text);
  return text;
}

TEST_F(CompilerTest, RuleDumpShowsBothPatterns) {
  SourceFile* source = Source("? <x> => QOut( <x> )\n");
  Rule* rule = RuleCreate(RuleCommand);
  RuleGuard guard(rule);
  // The patterns belong to the rule, which the guard releases, so they are not handed to Own as in
  // the other tests.
  rule->source = CompileSourcePattern(source, RuleCommand);
  BuildStopLists(rule->source);
  // Skips the blank along with the arrow, so the result starts at QOut with no leading ' '
  // element.
  source->position += 3;  // "=> "
  rule->result = CompileResultPattern(source, rule->source, RuleCommand);
  const char* expected =
      "RULE 4\n"
      "source:\n"
      "  CHAR 4 0 '?'\n"
      "  MARKER 4 0 regular x\n"
      "    stop:\n"
      "      CHAR 4 0 end\n"
      "result:\n"
      "  STRING 4 4 \"QOut\"\n"
      "  CHAR 4 0 '('\n"
      "  CHAR 4 0 ' '\n"
      "  MARKER 4 0 result x bound\n"
      "  CHAR 4 0 ' '\n"
      "  CHAR 4 0 ')'\n";
  EXPECT_EQ(RuleText(rule), expected);
  PatternListDestroy(rule->result);
  // The guard still holds the rule and the next dump reads this field, so the destroyed list must
  // not stay reachable.
  rule->result = nullptr;
  EXPECT_EQ(RuleText(rule).substr(RuleText(rule).find("result:")), "result:\n  (none)\n");
  EXPECT_EQ(RuleText(nullptr), "(no rule)\n");
}

// ---- #define bodies

// The name list of "#define NAME(params)" as the #define directive builds it.
PatternList* NameList(const char* name, std::initializer_list<const char*> parameters) {
  PatternList* list = PatternListCreate(RuleDefine);
  PatternListAppendText(list, PAT_STRING, name);
  // Without parameters the list is the name alone, with no parentheses. With {"x", "y"} the name
  // SQ is followed by '(', x, ',', y and ')', where only x and y are PARAM elements.
  if (parameters.size() == 0) return list;
  PatternListAppendCode(list, '(');
  bool first = true;
  for (const char* p : parameters) {
    if (!first) PatternListAppendCode(list, ',');
    PatternListAppendText(list, PAT_PARAM, p);
    first = false;
  }
  PatternListAppendCode(list, ')');
  return list;
}

TEST_F(CompilerTest, DefineBodyLinksParameters) {
  PatternList* names = Own(NameList("SQ", {"x", "y"}));
  SourceFile* source = Source("  x*x + y(X)\nNEXT");
  PatternList* body = Own(CompileDefineBody(source, names));
  // Blanks before the body are dropped, while those inside it are kept.
  EXPECT_EQ(Dump(body),
            "PARAM 8 1 \"x\" bound\n"
            "CHAR 8 0 '*'\n"
            "PARAM 8 1 \"x\" bound\n"
            "CHAR 8 0 ' '\n"
            "CHAR 8 0 '+'\n"
            "CHAR 8 0 ' '\n"
            "PARAM 8 1 \"y\" bound\n"
            "CHAR 8 0 '('\n"
            "TEXT 8 1 \"X\"\n"  // another case: not the parameter
            "CHAR 8 0 ')'\n");
  PatternNode* x = FindParameter(names, "x");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(body->first->link, x);
  // Both uses of x share the one parameter node. The y checked next is the seventh element, six
  // steps from the first.
  EXPECT_EQ(body->first->next->next->link, x);
  EXPECT_EQ(body->first->next->next->next->next->next->next->link, FindParameter(names, "y"));
  EXPECT_EQ(Rest(source), "NEXT");
  EXPECT_EQ(Reports(), "");
}

TEST_F(CompilerTest, DefineBodyTakesMarkersAndClausesAsText) {
  PatternList* names = Own(NameList("F", {}));
  struct Case {
    const char* text;
    const char* dump;
  };
  // Words become TEXT even when one letter long, whereas "10" and the backslash are STRING. Angles
  // and brackets have no special meaning here, and the x in "(x)" stays TEXT because F has no
  // parameters.
  const Case cases[] = {
      {" 10\n", "STRING 8 2 \"10\"\n"},
      {"<a> [b] #c", "CHAR 8 0 '<'\nTEXT 8 1 \"a\"\nCHAR 8 0 '>'\nCHAR 8 0 ' '\nCHAR 8 0 '['\nTEXT 8 1 \"b\"\n"
                     "CHAR 8 0 ']'\nCHAR 8 0 ' '\nCHAR 8 0 '#'\nTEXT 8 1 \"c\"\n"},
      {"a\\b := .T.", "TEXT 8 1 \"a\"\nSTRING 8 1 \"\\\"\nTEXT 8 1 \"b\"\nCHAR 8 0 ' '\nCHAR 8 0 ':'\nCHAR 8 0 '='\n"
                      "CHAR 8 0 ' '\nCHAR 8 0 '.'\nTEXT 8 1 \"T\"\nCHAR 8 0 '.'\n"},
      {"(x)", "CHAR 8 0 '('\nTEXT 8 1 \"x\"\nCHAR 8 0 ')'\n"},
      {"", ""},
  };
  for (const Case& c : cases) {
    PatternList* body = Own(CompileDefineBody(Source(c.text), names));
    EXPECT_EQ(body->kind, RuleDefine);
    EXPECT_EQ(Dump(body), c.dump) << c.text;
  }
  EXPECT_EQ(FindParameter(names, "F"), nullptr);  // the name is no parameter
  EXPECT_EQ(FindParameter(nullptr, "x"), nullptr);
  EXPECT_EQ(Reports(), "");
}

TEST_F(CompilerTest, DefineBodyContinuesOverThreeLines) {
  PatternList* names = Own(NameList("L", {}));
  SourceFile* source = Source("1 ;\n  2 ;\n\t3\nNEXT");
  PatternList* body = Own(CompileDefineBody(source, names));
  EXPECT_EQ(Dump(body), "CHAR 8 0 '1'\nCHAR 8 0 ' '\nCHAR 8 0 '2'\nCHAR 8 0 ' '\nCHAR 8 0 '3'\n");
  // Only the two joined line ends are written. The third ends the body and is consumed without
  // output, yet it is counted, which brings the line from 1 to 4.
  EXPECT_EQ(OutputText(), "\n\n");
  EXPECT_EQ(Rest(source), "NEXT");
  EXPECT_EQ(source->line, 4);
}

}  // namespace
