// The rule definition directives: the table each kind goes to, rules that
// are not stored (empty pattern, leading marker or clause), the "=>" and
// the blanks after it, error 510, continuation lines and the newlines
// written. Expected dumps are written by hand.
#include <gtest/gtest.h>

#include <string>
#include "source/context.h"
#include "directives/rule_directive.h"
#include "table_support.h"

namespace {

struct RuleCase {
  const char* name;
  unsigned short kind;
  const char* text;    // what follows the directive word
  char table;          // 'C' CommandTable, 'T' TranslateTable, '-' none
  const char* dump;    // the stored rule
  const char* output;  // the newlines written
  const char* rest;    // what is left unread
  const char* reports;
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class RuleCaseTest : public TableTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(RuleCaseTest, StoresTheRule) {
  const RuleCase& c = GetParam();
  SourceFile* source = Source(c.text);
  DefineRule(source, c.kind);
  const int commands = EntryCount(Tables().commandTable);
  const int translates = EntryCount(Tables().translateTable);
  EXPECT_EQ(commands, c.table == 'C' ? 1 : 0);
  EXPECT_EQ(translates, c.table == 'T' ? 1 : 0);
  EXPECT_EQ(EntryCount(Tables().defineTable), 0);
  const SymbolTable* table = c.table == 'C' ? Tables().commandTable : Tables().translateTable;
  EXPECT_EQ(Newest(table), c.dump);
  EXPECT_EQ(OutputText(), c.output);
  EXPECT_EQ(Rest(source), c.rest);
  EXPECT_EQ(ReportLines(), c.reports);
  EXPECT_EQ(gContext->side.optionalDepth, 0);
}

const RuleCase kRules[] = {
    {"Command", RuleCommand, " CLS => Scroll()\nnext\n", 'C',
     "RULE 4\nsource:\n  STRING 4 3 \"CLS\"\nresult:\n  STRING 4 4 \"Scroll\"\n  CHAR 4 0 '('\n  CHAR 4 0 ')'\n", "\n",
     "next\n", ""},
    {"XCommand", RuleXCommand, " CLEAR SCREEN => Cls()\n", 'C',
     "RULE 2\nsource:\n  STRING 2 5 \"CLEAR\"\n  STRING 2 6 \"SCREEN\"\n"
     "result:\n  STRING 2 3 \"Cls\"\n  CHAR 2 0 '('\n  CHAR 2 0 ')'\n",
     "\n", "", ""},
    {"Translate", RuleTranslate, " FOO => bar\n", 'T',
     "RULE 1\nsource:\n  STRING 1 3 \"FOO\"\nresult:\n  STRING 1 3 \"bar\"\n", "\n", "", ""},
    {"XTranslate", RuleXTranslate, " + => plus\n", 'T',
     "RULE 0\nsource:\n  CHAR 0 0 '+'\nresult:\n  STRING 0 4 \"plus\"\n", "\n", "", ""},
    {"MarkersBound", RuleCommand, " SET COLOR TO <x> => SetColor(<x>)\n", 'C',
     "RULE 4\nsource:\n"
     "  STRING 4 3 \"SET\"\n  STRING 4 4 \"COLOR\"\n  STRING 4 2 \"TO\"\n"
     "  MARKER 4 0 regular x\n    stop:\n      CHAR 4 0 end\n"
     "result:\n  STRING 4 4 \"SetColor\"\n  CHAR 4 0 '('\n  MARKER 4 0 result x bound\n  CHAR 4 0 ')'\n",
     "\n", "", ""},
    {"BlanksAfterTheArrowDropped", RuleTranslate, " A =>   \t b c\n", 'T',
     "RULE 1\nsource:\n  STRING 1 1 \"A\"\nresult:\n  CHAR 1 0 'b'\n  CHAR 1 0 ' '\n  CHAR 1 0 'c'\n", "\n", "", ""},
    {"NoBlankAroundTheArrow", RuleTranslate, " A=>b\n", 'T',
     "RULE 1\nsource:\n  STRING 1 1 \"A\"\nresult:\n  CHAR 1 0 'b'\n", "\n", "", ""},
    // Both patterns continue; each continuation writes one newline, the
    // handler one for the last line.
    {"Continued", RuleCommand, " A ;\n B => x ;\n y\nnext\n", 'C',
     "RULE 4\nsource:\n  STRING 4 1 \"A\"\n  STRING 4 1 \"B\"\n"
     "result:\n  CHAR 4 0 'x'\n  CHAR 4 0 ' '\n  CHAR 4 0 'y'\n",
     "\n\n\n", "next\n", ""},
    {"LeadingMarkerNotStored", RuleTranslate, " <x> => y\nnext\n", '-', "", "\n", "next\n", ""},
    {"LeadingClauseNotStored", RuleCommand, " [<x>] FOO => y\n", '-', "", "\n", "", ""},
    // Nothing before "=>": nothing stored, no newline.
    // Nothing is stored, but the line still leaves its empty output line.
    {"EmptyPatternNotStored", RuleCommand, " => y\nnext\n", '-', "", "\n", "next\n", ""},
    // The pattern ends with its line; the next line's first token stands
    // where "=>" belongs, one character is taken in place of ">", and the
    // rest of that line is the result. Both lines leave an empty output line,
    // and the report names the directive's line.
    {"ArrowMissing", RuleCommand, " A B\nnext line\nlast\n", 'C',
     "RULE 4\nsource:\n  STRING 4 1 \"A\"\n  STRING 4 1 \"B\"\nresult:\n  STRING 4 4 \"line\"\n", "\n\n", "last\n",
     "test.prg:1: error PP510\n"},
    {"EqualsWithoutGreater", RuleTranslate, " A\n= b\n", 'T',
     "RULE 1\nsource:\n  STRING 1 1 \"A\"\nresult:\n  CHAR 1 0 'b'\n", "\n\n", "", "test.prg:1: error PP510\n"},
    // A continued pattern: the report names the directive's first line.
    {"ArrowMissingAfterAContinuation", RuleCommand, " A ;\n B\nnext line\nlast\n", 'C',
     "RULE 4\nsource:\n  STRING 4 1 \"A\"\n  STRING 4 1 \"B\"\nresult:\n  STRING 4 4 \"line\"\n", "\n\n\n",
     "last\n", "test.prg:1: error PP510\n"},
};

INSTANTIATE_TEST_SUITE_P(Rules, RuleCaseTest, ::testing::ValuesIn(kRules),
                         [](const ::testing::TestParamInfo<RuleCase>& p) { return std::string(p.param.name); });

using RuleDirectiveTest = TableTest;

// Rules with one first word stay side by side, whatever their kinds; the one
// defined last is found first.
TEST_F(RuleDirectiveTest, RulesWithOneFirstWordStaySideBySide) {
  DefineRule(Source(" FOO => one\n"), RuleXTranslate);
  DefineRule(Source(" FOO => two\n"), RuleTranslate);
  EXPECT_EQ(EntryCount(Tables().translateTable), 2);
  SymbolEntry* entry = nullptr;
  const Rule* newest = SymbolTableFind(Tables().translateTable, "FOO", entry);
  ASSERT_NE(newest, nullptr);
  EXPECT_EQ(newest->kind, RuleTranslate);
  EXPECT_STREQ(newest->result->first->value.text, "two");
  const std::vector<Rule*> candidates = CandidatesAt(Tables().translateTable, "FOO");
  ASSERT_EQ(candidates.size(), 2u);
  EXPECT_EQ(candidates[0], newest);
  EXPECT_EQ(candidates[1]->kind, RuleXTranslate);
  EXPECT_EQ(ReportLines(), "");
  EXPECT_EQ(OutputText(), "\n\n");
}

TEST_F(RuleDirectiveTest, ArrowMissingUnderNoErrorStops) {
  SetNoError(true);
  EXPECT_EQ(StopValueOf([&] { DefineRule(Source(" A B\nnext\n"), RuleCommand); }), 10);
  EXPECT_EQ(EntryCount(Tables().commandTable), 0);
  EXPECT_EQ(ReportLines(), "");
}

}  // namespace

namespace {

// A definition read again from the same text at the same place (a header
// read before every source) is recognised without compiling it: the rule is
// renewed and the text read as far as the compilers read it, with the line
// ends they wrote. The held rule is changed after its first reading, so that
// a second compile would be seen (it would store a rule of its own).
class RememberedDefinitionTest : public TableTest {};

TEST_F(RememberedDefinitionTest, ADefinitionReadAgainIsRecognisedWithoutCompiling) {
  const std::string text = " CLS => Scroll() ;\n   SetPos( 0, 0 )\nnext\n";
  SourceFile* first = Source(text);
  DefineRule(first, RuleCommand);
  const std::string rest = Rest(first);
  const int line = first->line;
  const std::string written = OutputText();
  ASSERT_EQ(EntryCount(Tables().commandTable), 1);
  Rule* held = Tables().commandTable->newest->data;
  PatternListAppendText(held->result, PAT_STRING, "Marked");

  SourceFile* again = Source(text);
  DefineRule(again, RuleCommand);
  EXPECT_EQ(Rest(again), rest);
  EXPECT_EQ(again->line, line);
  EXPECT_EQ(OutputText(), written + written);
  EXPECT_EQ(EntryCount(Tables().commandTable), 1);  // not compiled: no rule of its own
  EXPECT_EQ(Tables().commandTable->newest->data, held);

  // Another text, or the same text at another line, is compiled.
  SourceFile* other = Source(" CLS => Scroll( 1 ) ;\n   SetPos( 0, 0 )\nnext\n");
  DefineRule(other, RuleCommand);
  EXPECT_EQ(EntryCount(Tables().commandTable), 2);
  SourceFile* later = Source(text, 5);
  DefineRule(later, RuleCommand);
  EXPECT_EQ(EntryCount(Tables().commandTable), 3);
  EXPECT_EQ(ReportLines(), "");
}

// A definition that gave a diagnostic is compiled again, to give it again.
TEST_F(RememberedDefinitionTest, ADefinitionWithADiagnosticIsCompiledAgain) {
  const std::string text = " CLS Scroll()\n";  // no "=>": error 510
  DefineRule(Source(text), RuleCommand);
  DefineRule(Source(text), RuleCommand);
  EXPECT_EQ(ReportNumbers(), (std::vector<int>{510, 510}));
}

}  // namespace
