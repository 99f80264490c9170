// #define and #undef: the name pattern and value stored for each form of
// definition, the newlines written, what stays unread, redefinition with
// warning 110 (and the progress display cleared even under NOERROR), error
// 502, and switching names off. Expected dumps are written by hand.
#include <gtest/gtest.h>

#include <string>
#include "directives/define.h"
#include "table_support.h"

namespace {

// Feeds definition text straight to DefineName and UndefineName, without the directive word, and
// checks what they leave in the define table, the output, the unread source and the reports. The
// table of cases checks one definition each, by comparing the whole dump of the stored rule. The
// single tests after it make several calls in a row, since redefinition, lookup order and
// undefining depend on what earlier calls left in the table. Output and reports also add up over
// the calls of a test, so their expected strings cover every call made so far.
struct DefineCase {
  const char* name;
  const char* text;    // what follows the directive word
  const char* dump;    // the stored rule
  const char* output;  // the newlines written
  const char* rest;    // what is left unread
  const char* reports;
};

// GoogleTest finds this overload by argument lookup and prints the case's name in a failure
// instead of the bytes of the struct.
void PrintTo(const DefineCase& c, std::ostream* os) { *os << c.name; }

// TableTest is already a GoogleTest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class DefineCaseTest : public TableTest, public ::testing::WithParamInterface<DefineCase> {};

TEST_P(DefineCaseTest, StoresTheDefinition) {
  const DefineCase& c = GetParam();
  SourceFile* source = Source(c.text);
  DefineName(source);
  // Holds for the malformed rows too: they report an error and still store one rule.
  EXPECT_EQ(EntryCount(Tables().defineTable), 1);
  EXPECT_EQ(Newest(Tables().defineTable), c.dump);
  EXPECT_EQ(OutputText(), c.output);
  EXPECT_EQ(Rest(source), c.rest);
  EXPECT_EQ(ReportLines(), c.reports);
  // Counts are not negative, so a sum of 0 shows that both other tables stayed empty.
  EXPECT_EQ(EntryCount(Tables().translateTable) + EntryCount(Tables().commandTable), 0);
}

// In a dump the number before a quoted text is its length, as in STRING 8 3 "MAX", and "bound"
// marks a value word that matched a parameter. Matching respects case: in P(a) A+a the "A" stays
// TEXT and only "a" is bound. A parenthesis opens a parameter list only when it touches the name,
// so in F (x) it starts the value. For F(a b both names become parameters with no comma between
// them, and the missing ")" is added to the stored pattern.
const DefineCase kDefinitions[] = {
    {"Constant", " X 1\nnext\n",
     "RULE 8\nsource:\n  STRING 8 1 \"X\"\nresult:\n  CHAR 8 0 '1'\n", "\n", "next\n", ""},
    {"EmptyValue", " DEBUG\n", "RULE 8\nsource:\n  STRING 8 5 \"DEBUG\"\nresult:\n", "\n", "", ""},
    {"Parameters", " MAX(a,b) iif(a>b,a,b)\n",
     "RULE 8\nsource:\n"
     "  STRING 8 3 \"MAX\"\n  CHAR 8 0 '('\n  PARAM 8 1 \"a\"\n  CHAR 8 0 ','\n  PARAM 8 1 \"b\"\n  CHAR 8 0 ')'\n"
     "result:\n"
     "  TEXT 8 3 \"iif\"\n  CHAR 8 0 '('\n  PARAM 8 1 \"a\" bound\n  CHAR 8 0 '>'\n  PARAM 8 1 \"b\" bound\n"
     "  CHAR 8 0 ','\n  PARAM 8 1 \"a\" bound\n  CHAR 8 0 ','\n  PARAM 8 1 \"b\" bound\n  CHAR 8 0 ')'\n",
     "\n", "", ""},
    {"BlanksInsideTheParameterList", " SUM( first , second ) first+second\n",
     "RULE 8\nsource:\n"
     "  STRING 8 3 \"SUM\"\n  CHAR 8 0 '('\n  PARAM 8 5 \"first\"\n  CHAR 8 0 ','\n  PARAM 8 6 \"second\"\n"
     "  CHAR 8 0 ')'\n"
     "result:\n  PARAM 8 5 \"first\" bound\n  CHAR 8 0 '+'\n  PARAM 8 6 \"second\" bound\n",
     "\n", "", ""},
    {"EmptyParameterList", " F() 1\n",
     "RULE 8\nsource:\n  STRING 8 1 \"F\"\n  CHAR 8 0 '('\n  CHAR 8 0 ')'\nresult:\n  CHAR 8 0 '1'\n", "\n", "", ""},
    {"BlankBeforeTheParenthesis", " F (x)\n",
     "RULE 8\nsource:\n  STRING 8 1 \"F\"\nresult:\n  CHAR 8 0 '('\n  TEXT 8 1 \"x\"\n  CHAR 8 0 ')'\n", "\n", "", ""},
    {"ParameterInOtherCase", " P(a) A+a\n",
     "RULE 8\nsource:\n  STRING 8 1 \"P\"\n  CHAR 8 0 '('\n  PARAM 8 1 \"a\"\n  CHAR 8 0 ')'\n"
     "result:\n  TEXT 8 1 \"A\"\n  CHAR 8 0 '+'\n  PARAM 8 1 \"a\" bound\n",
     "\n", "", ""},
    // Two continuations: the value compiler writes one newline for each, the
    // handler one for the last line.
    {"ContinuedOverThreeLines", " X 1 ;\n 2 ;\n 3\nnext\n",
     "RULE 8\nsource:\n  STRING 8 1 \"X\"\n"
     "result:\n  CHAR 8 0 '1'\n  CHAR 8 0 ' '\n  CHAR 8 0 '2'\n  CHAR 8 0 ' '\n  CHAR 8 0 '3'\n",
     "\n\n\n", "next\n", ""},
    // The line end stands where ")" belongs: it still ends the definition,
    // whose value is empty; the next line is left alone.
    {"ParenthesisMissingAtTheLineEnd", " F(a b\nnext\nlast\n",
     "RULE 8\nsource:\n  STRING 8 1 \"F\"\n  CHAR 8 0 '('\n  PARAM 8 1 \"a\"\n  PARAM 8 1 \"b\"\n  CHAR 8 0 ')'\n"
     "result:\n",
     "\n", "next\nlast\n", "test.prg:1: error PP502\n"},
    {"ParenthesisReplacedByOther", " F(a> a\n",
     "RULE 8\nsource:\n  STRING 8 1 \"F\"\n  CHAR 8 0 '('\n  PARAM 8 1 \"a\"\n  CHAR 8 0 ')'\n"
     "result:\n  PARAM 8 1 \"a\" bound\n",
     "\n", "", "test.prg:1: error PP502\n"},
    {"NameNotAnIdentifier", " 123 x\n",
     "RULE 8\nsource:\n  STRING 8 3 \"123\"\nresult:\n  TEXT 8 1 \"x\"\n", "\n", "", "test.prg:1: error PP506\n"},
    // A line end where the name belongs stays and ends the definition.
    {"NameMissingAtTheLineEnd", " \nnext\n", "RULE 8\nsource:\n  STRING 8 1 \"\n\"\nresult:\n", "\n", "next\n",
     "test.prg:1: error PP506\n"},
    {"NameMissingAtTheEnd", "  ", "RULE 8\nsource:\n  STRING 8 0 \"\"\nresult:\n", "\n", "", "test.prg:1: error PP501\n"},
};

// The name of each row becomes the suffix of its test's name, so it must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Define, DefineCaseTest, ::testing::ValuesIn(kDefinitions),
                         [](const ::testing::TestParamInfo<DefineCase>& p) { return std::string(p.param.name); });

using DefineTest = TableTest;

TEST_F(DefineTest, NamesAreCaseSensitive) {
  DefineName(Source(" debug 1\n"));
  EXPECT_EQ(SymbolTableIsDefined(Tables().defineTable, "debug"), 1);
  EXPECT_EQ(SymbolTableIsDefined(Tables().defineTable, "DEBUG"), 0);
  EXPECT_EQ(SymbolTableIsDefined(Tables().defineTable, "Debug"), 0);
}

TEST_F(DefineTest, NameIsCutTo128Characters) {
  const std::string whole(128, 'n');
  DefineName(Source(" " + whole + " 1\n"));
  // 129 characters: the closing x is cut off without a report. The letter differs from the first
  // name's, because a shared 128-character name would count as a redefinition and warn.
  DefineName(Source(" " + std::string(128, 'm') + "x 2\n"));
  EXPECT_EQ(ReportLines(), "");
  EXPECT_EQ(SymbolTableIsDefined(Tables().defineTable, whole.c_str()), 1);
  EXPECT_EQ(std::string(Tables().defineTable->newest->key->value.text), std::string(128, 'm'));
  EXPECT_EQ(OutputText(), "\n\n");
}

TEST_F(DefineTest, RedefinitionWarnsAndIsTriedFirst) {
  DefineName(Source(" X 1\n", 4));
  DefineName(Source(" X 2\n", 7));
  EXPECT_EQ(ReportLines(), "test.prg:7: warning PP110\n");
  ASSERT_EQ(ReportMessages().size(), 1u);
  EXPECT_NE(ReportMessages()[0].find("'X'"), std::string::npos) << ReportMessages()[0];
  EXPECT_EQ(EntryCount(Tables().defineTable), 2);
  SymbolEntry* entry = nullptr;
  const Rule* newest = SymbolTableFind(Tables().defineTable, "X", entry);
  ASSERT_NE(newest, nullptr);
  EXPECT_EQ(RuleText(newest), "RULE 8\nsource:\n  STRING 8 1 \"X\"\nresult:\n  CHAR 8 0 '2'\n");
  const std::vector<Rule*> candidates = CandidatesAt(Tables().defineTable, "X");
  // The older rule is not replaced: it stays in the table as a later candidate behind the newest.
  ASSERT_EQ(candidates.size(), 2u);
  EXPECT_EQ(candidates[0], newest);
  const Rule* older = candidates[1];
  EXPECT_EQ(RuleText(older), "RULE 8\nsource:\n  STRING 8 1 \"X\"\nresult:\n  CHAR 8 0 '1'\n");
  EXPECT_EQ(OutputText(), "\n\n");
}

// Definitions of one name with different parameter lists stand side by
// side; a definition with parameters also counts as a redefinition.
TEST_F(DefineTest, DefinitionsOfOneNameStandSideBySide) {
  DefineName(Source(" F 0\n"));
  DefineName(Source(" F(a) a\n"));
  DefineName(Source(" F(a,b) a+b\n"));
  EXPECT_EQ(ReportLines(), "test.prg:1: warning PP110\ntest.prg:1: warning PP110\n");
  int count = 0;
  std::string parameters;
  for (const Rule* rule : CandidatesAt(Tables().defineTable, "F")) {
    ++count;
    // Joins the parameter names of each rule and closes them with a bar: F(a,b) gives "ab|", F(a)
    // gives "a|" and plain F gives a bare "|".
    for (const PatternNode* n = rule->source->first; n != nullptr; n = n->next)
      if (ElementKindOf(n) == PAT_PARAM) parameters += n->value.text;
    parameters += "|";
  }
  EXPECT_EQ(count, 3);
  EXPECT_EQ(parameters, "ab|a||");  // newest first
}

TEST_F(DefineTest, WarningUnderNoErrorIsDroppedButClearsTheDisplay) {
  // Quiet must start at 0, or the change to 1 made by the redefinition could not be seen.
  OptionSet(OptQuiet, 0);
  SetNoError(true);
  DefineName(Source(" X 1\n"));
  EXPECT_EQ(OptionIsSet(OptQuiet), 0);  // a first definition leaves the display alone
  DefineName(Source(" X 2\n"));
  EXPECT_EQ(OptionIsSet(OptQuiet), 1);
  EXPECT_EQ(ReportLines(), "");
  // The dropped warning does not keep the second definition from being stored.
  EXPECT_EQ(EntryCount(Tables().defineTable), 2);
}

TEST_F(DefineTest, MissingParenthesisUnderNoErrorStops) {
  SetNoError(true);
  EXPECT_EQ(StopValueOf([&] { DefineName(Source(" F(a b\n")); }), 2);
  // The stop comes before the rule is stored. Without NOERROR the same text reports error 502 and
  // does leave an entry.
  EXPECT_EQ(EntryCount(Tables().defineTable), 0);
  EXPECT_EQ(ReportLines(), "");
}

TEST_F(DefineTest, AfterAnUndefinedNameTheDefinitionsStay) {
  DefineName(Source(" X 1\n"));
  DefineName(Source(" X 2\n"));
  SourceFile* undef = Source(" X\nnext\n");
  UndefineName(undef);
  EXPECT_EQ(Rest(undef), "\nnext\n");  // the line end stays
  EXPECT_EQ(SymbolTableIsDefined(Tables().defineTable, "X"), 0);
  SymbolEntry* entry = nullptr;
  EXPECT_EQ(SymbolTableFind(Tables().defineTable, "X", entry), nullptr);
  // Undefining hides both definitions from lookup but removes neither entry, so the count stays 2.
  EXPECT_EQ(EntryCount(Tables().defineTable), 2);
  DefineName(Source(" X 3\n"));
  EXPECT_EQ(SymbolTableIsDefined(Tables().defineTable, "X"), 1);
  // The defined-again name is not a redefinition.
  EXPECT_EQ(ReportLines(), "test.prg:1: warning PP110\n");
  // One newline for each of the three definitions.
  EXPECT_EQ(OutputText(), "\n\n\n");  // #undef writes nothing
}

TEST_F(DefineTest, UndefiningUnknownNamesReportsNothing) {
  DefineName(Source(" X 1\n"));
  UndefineName(Source(" NEVERSEEN\n"));
  // Names differ by case, so undefining x leaves X defined.
  UndefineName(Source(" x\n"));
  EXPECT_EQ(SymbolTableIsDefined(Tables().defineTable, "X"), 1);
  EXPECT_EQ(ReportLines(), "");
}

TEST_F(DefineTest, UndefineReportsAMalformedName) {
  SourceFile* source = Source(" 12\n");
  UndefineName(source);
  EXPECT_EQ(ReportLines(), "test.prg:1: error PP506\n");
  // The malformed name is read past all the same, and only the line end is left.
  EXPECT_EQ(Rest(source), "\n");
}

}  // namespace
