// The identity of compiled rules: the same definition compiled twice is one
// rule; any difference a match or a substitution could show makes two.
#include <gtest/gtest.h>

#include <string>
#include "directives/define.h"
#include "directives/rule_directive.h"
#include "rules/rule_identity.h"
#include "interface/driver.h"
#include "table_support.h"
#include "vrkpp/vrkpp.h"

namespace {

struct IdentityCase {
  const char* name;
  unsigned short kind;  // RuleDefine for #define, else the rule directive's kind
  const char* first;    // what follows the directive word
  const char* second;
  bool identical;
  unsigned short secondKind = 0;  // the second's kind when it is another
};

void PrintTo(const IdentityCase& c, std::ostream* os) { *os << c.name; }

class RuleIdentityTest : public TableTest, public ::testing::WithParamInterface<IdentityCase> {
 protected:
  // Compiles `text` and leaves it as the newest entry of its table.
  const Rule* Compile(unsigned short kind, const char* text) {
    SourceFile* source = Source(text);
    if (kind == RuleDefine) {
      DefineName(source);
      return Tables().defineTable->newest->data;
    }
    DefineRule(source, kind);
    const SymbolTable* table = kind == RuleCommand || kind == RuleXCommand ? Tables().commandTable
                                                                           : Tables().translateTable;
    return table->newest->data;
  }
};

TEST_P(RuleIdentityTest, ComparesTheCompiledRules) {
  const IdentityCase& c = GetParam();
  const Rule* a = Compile(c.kind, c.first);
  FreshTables other;  // the second in tables of its own, so that it is not renewed
  const Rule* b = Compile(c.secondKind != 0 ? c.secondKind : c.kind, c.second);
  EXPECT_EQ(RulesIdentical(a, b), c.identical);
  EXPECT_EQ(RulesIdentical(b, a), c.identical);
  if (c.identical) {
    EXPECT_EQ(RuleFingerprint(a), RuleFingerprint(b));
  }
  EXPECT_TRUE(RulesIdentical(a, a));
  EXPECT_FALSE(RulesIdentical(a, nullptr));
}

// A rule names where it was made (a trace and the rule listing show it):
// the same text from another line or file is another rule.
TEST_F(RuleIdentityTest, TheSameTextFromAnotherPlaceIsAnotherRule) {
  const Rule* a = Compile(RuleCommand, " CLS => Scroll()\n");
  FreshTables other;
  SourceFile* later = Source(" CLS => Scroll()\n", 7);
  DefineRule(later, RuleCommand);
  const Rule* b = Tables().commandTable->newest->data;
  EXPECT_FALSE(RulesIdentical(a, b));
  FreshTables third;
  const Rule* c = Compile(RuleCommand, " CLS => Scroll()\n");
  EXPECT_TRUE(RulesIdentical(a, c));
}

// Every processing call defines the predefined identifiers again: they are
// the same rules, made "<built-in>", and the table keeps one of each.
TEST_F(RuleIdentityTest, PredefinedIdentifiersDefinedAgainAreRenewed) {
  DefinePredefinedIdentifiers();
  EXPECT_EQ(EntryCount(Tables().defineTable), 4);
  DefinePredefinedIdentifiers();
  EXPECT_EQ(EntryCount(Tables().defineTable), 4);
  ASSERT_NE(Tables().defineTable->newest->data->originFile, nullptr);
  EXPECT_STREQ(Tables().defineTable->newest->data->originFile, "<built-in>");
  DMM_defineIdent(const_cast<char*>("__WIN32__"), nullptr);  // a host's: another maker
  EXPECT_EQ(EntryCount(Tables().defineTable), 5);
}

const IdentityCase kCases[] = {
    {"SameCommand", RuleCommand, " SET EXACT <x: ON, OFF, &> => Set( 1, <(x)> )\n",
     " SET EXACT <x: ON, OFF, &> => Set( 1, <(x)> )\n", true},
    {"BlanksBeforeTheArrowDoNotCount", RuleCommand, " CLS   => Scroll()\n", " CLS => Scroll()\n", true},
    {"AnotherResult", RuleCommand, " CLS => Scroll()\n", " CLS => Scroll(0)\n", false},
    {"AnotherKind", RuleCommand, " CLEAR => Scroll()\n", " CLEAR => Scroll()\n", false, RuleXCommand},
    {"AnotherWordList", RuleCommand, " SET X <x: ON, OFF> => f(<x>)\n", " SET X <x: ON, NO> => f(<x>)\n", false},
    {"AnotherMarkerType", RuleCommand, " A <x> => f(<x>)\n", " A <x,...> => f(<x>)\n", false},
    {"AnotherResultMarker", RuleCommand, " A <x> => f(<x>)\n", " A <x> => f(<(x)>)\n", false},
    {"ResultLinkedElsewhere", RuleCommand, " A <x> B <y> => f(<x>)\n", " A <x> B <y> => f(<y>)\n", false},
    {"ResultMarkerUnbound", RuleCommand, " A <x> => f(<x>)\n", " A <x> => f(<z>)\n", false},
    {"OptionalClause", RuleCommand, " A [B <x>] => f(<x>)\n", " A [B <x>] => f(<x>)\n", true},
    {"ClauseDiffers", RuleCommand, " A [B <x>] => f(<x>)\n", " A [C <x>] => f(<x>)\n", false},
    {"ResultClauseDiffers", RuleCommand, " A [B <x>] => f([<x>])\n", " A [B <x>] => f([, <x>])\n", false},
    {"Translate", RuleTranslate, " FOO(<a>) => bar(<a>)\n", " FOO(<a>) => bar(<a>)\n", true},
    {"XTranslateWordsAreWhole", RuleXTranslate, " FOO => bar\n", " FOOB => bar\n", false},
    {"SameDefine", RuleDefine, " MAXV 100\n", " MAXV 100\n", true},
    {"DefineValueDiffers", RuleDefine, " MAXV 100\n", " MAXV 101\n", false},
    {"DefineWithParameters", RuleDefine, " SQ(a) ((a)*(a))\n", " SQ(a) ((a)*(a))\n", true},
    {"DefineParameterRenamed", RuleDefine, " SQ(a) ((a)*(a))\n", " SQ(b) ((b)*(b))\n", false},
    {"DefineParameterUnused", RuleDefine, " F(a, b) (a)\n", " F(a, b) (b)\n", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, RuleIdentityTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<IdentityCase>& param) { return std::string(param.param.name); });

}  // namespace
