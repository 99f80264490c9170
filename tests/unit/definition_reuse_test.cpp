// Definitions read again. Runs of nothing but rule definitions, remembered
// and replayed when the same text is read again under the same name: the
// replay must leave what a second reading leaves (tables in the same order,
// the same line ends, the text read to its end), and a run that did
// anything else is not remembered. The one test of when a reading may be
// reused, shared by a single definition and a run; and the storing of a
// compiled rule, which recognises one identical to a rule held.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include "directives/rule_directive.h"
#include "interface/driver.h"
#include "rules/rule_memory.h"
#include "source/diagnostics.h"
#include "source/output.h"
#include "table_support.h"
#include "tables/definition_reuse.h"
#include "vrkpp/vrkerr.h"

namespace {

class DefinitionRunTest : public TableTest {
 protected:
  // A text source named as a header read from a file is.
  SourceFile* Named(const std::string& text, const char* name = "std/RULES.CH") {
    SourceFile* s = Source(text);
    ndbgfree(s->name);
    s->name = static_cast<char*>(ndbgmalloc(static_cast<unsigned>(std::strlen(name) + 1)));
    std::strcpy(s->name, name);
    return s;
  }
  static const DefinitionRun* Remembered(const std::string& text, const char* name = "std/RULES.CH") {
    return DefinitionRunFind(name, text.data(), text.size());
  }
  // The first words of the table's entries, newest first.
  static std::string Order(const SymbolTable* table) {
    std::string words;
    for (const SymbolEntry* e = table->newest; e != nullptr; e = e->older)
      words += std::string(words.empty() ? "" : " ") + e->key->value.text;
    return words;
  }
};

const std::string kHeader =
    "// rules\n"
    "#command CLS => Scroll()\n"
    "\n"
    "/* a comment\n   of two lines */\n"
    "#xtranslate Twice(<x>) => (<x> + <x>)\n"
    "  #command SAY <x> ;\n"
    "     NOW => QOut(<x>)\n";

TEST_F(DefinitionRunTest, AHeaderReadAgainLeavesWhatItsFirstReadingLeft) {
  SourceFile* first = Named(kHeader);
  RunDriver(first);
  const std::string written = OutputText();
  ASSERT_NE(Remembered(kHeader), nullptr);
  EXPECT_EQ(Remembered(kHeader)->stepCount, 3u);
  EXPECT_EQ(Order(Tables().commandTable), "SAY CLS");
  const Rule* headerCls = Tables().commandTable->oldest->data;
  // The source defines a rule of the same first word in between: the header
  // read again makes its own rules the newest again, in their order.
  RunDriver(Named("#command CLS => Other()\n", "main.prg"));
  EXPECT_EQ(Order(Tables().commandTable), "CLS SAY CLS");
  const std::string before = OutputText();

  SourceFile* again = Named(kHeader);
  RunDriver(again);
  EXPECT_EQ(Rest(again), "");
  EXPECT_EQ(again->line, first->line);
  EXPECT_EQ(OutputText(), before + written);
  EXPECT_EQ(Order(Tables().commandTable), "SAY CLS CLS");
  EXPECT_EQ(Order(Tables().translateTable), "Twice");
  EXPECT_EQ(Tables().commandTable->newest->older->data, headerCls);  // renewed, not compiled again
  EXPECT_EQ(ReportLines(), "");
}

// The run keeps the text it read, taken over from its source, which then
// reads as at its end; a run not remembered leaves its source its text.
TEST_F(DefinitionRunTest, ARememberedRunHoldsItsSourcesTextItself) {
  SourceFile* first = Named(kHeader);
  const char* text = first->buffer;
  RunDriver(first);
  ASSERT_NE(Remembered(kHeader), nullptr);
  EXPECT_EQ(Remembered(kHeader)->text, text);
  EXPECT_EQ(first->buffer, nullptr);
  EXPECT_EQ(SourceNextChar(first), -1);
  SourceFile* statement = Named("CLS\n", "main.prg");
  RunDriver(statement);
  EXPECT_NE(statement->buffer, nullptr);
}

TEST_F(DefinitionRunTest, TheSameTextUnderAnotherNameOrAnotherTextIsNotReplayed) {
  RunDriver(Named(kHeader));
  EXPECT_NE(Remembered(kHeader), nullptr);
  EXPECT_EQ(Remembered(kHeader, "other/RULES.CH"), nullptr);
  EXPECT_EQ(Remembered(kHeader + "\n"), nullptr);
  SymbolTableDestroy(&Tables().defineTable);  // a table destroyed forgets every run
  Tables().defineTable = SymbolTableCreate();
  EXPECT_EQ(Remembered(kHeader), nullptr);
}

struct UnrememberedCase {
  const char* name;
  const char* text;
};

void PrintTo(const UnrememberedCase& c, std::ostream* os) { *os << c.name; }

class UnrememberedRunTest : public DefinitionRunTest, public ::testing::WithParamInterface<UnrememberedCase> {};

// A run that did more than store definitions cleanly is read again.
TEST_P(UnrememberedRunTest, IsNotRemembered) {
  const std::string text = GetParam().text;
  RunDriver(Named(text));
  EXPECT_EQ(Remembered(text), nullptr);
}

const UnrememberedCase kUnremembered[] = {
    {"Statement", "#command CLS => Scroll()\nCLS\n"},
    {"Define", "#command CLS => Scroll()\n#define LIMIT 10\n"},
    {"Conditional", "#ifdef __NOTHING__\n#command CLS => Scroll()\n#endif\n"},
    {"RuleNotStored", "#command CLS => Scroll()\n#translate <x> => y\n"},
    {"MissingArrow", "#command CLS => Scroll()\n#command CLS Scroll()\n"},
    {"OpenClause", "#command CLS [<x> => Scroll()\n"},
};

INSTANTIATE_TEST_SUITE_P(Runs, UnrememberedRunTest, ::testing::ValuesIn(kUnremembered),
                         [](const ::testing::TestParamInfo<UnrememberedCase>& p) { return std::string(p.param.name); });

TEST_F(DefinitionRunTest, NothingIsRememberedUnderNoErrorOrWithoutAName) {
  SetNoError(true);
  RunDriver(Named(kHeader));
  EXPECT_EQ(Remembered(kHeader), nullptr);
  SetNoError(false);
  SourceFile* unnamed = Source(kHeader);
  ndbgfree(unnamed->name);
  unnamed->name = nullptr;
  RunDriver(unnamed);
  EXPECT_EQ(Remembered(kHeader), nullptr);
}

// The definitions of a nested run belong to it alone: an outer run that
// included a file of one definition did not store that definition itself.
TEST_F(DefinitionRunTest, ANestedRunsDefinitionsAreNotItsIncludersOwn) {
  DefinitionRecording outer;
  DefinitionRecording inner;
  DefinitionRecordingBegin(&outer, true);
  DefinitionRecordingBegin(&inner, false);
  DefinitionRecordingNote(Tables().commandTable, nullptr);
  DefinitionRecordingEnd(&inner);
  EXPECT_EQ(outer.count, 0u);
  DefinitionRecordingNote(Tables().commandTable, nullptr);
  EXPECT_EQ(outer.count, 1u);
  DefinitionRecordingEnd(&outer);
}

// ---- When a reading may be reused

class DefinitionReuseTest : public TableTest {};

TEST_F(DefinitionReuseTest, AReadingIsReusedOnlyWithAnOutputNoClauseOpenNoSilentStopsAndNoProgress) {
  EXPECT_TRUE(DefinitionReuseAllowed());
  gContext->side.optionalDepth = 1;
  EXPECT_FALSE(DefinitionReuseAllowed());
  gContext->side.optionalDepth = 0;
  SetNoError(true);
  EXPECT_FALSE(DefinitionReuseAllowed());
  SetNoError(false);
  const ProgressState progress = gContext->progress.state;
  gContext->progress.state = ProgressState::On;
  EXPECT_FALSE(DefinitionReuseAllowed());
  gContext->progress.state = progress;
  {
    OutputGuard none(nullptr);
    EXPECT_FALSE(DefinitionReuseAllowed());
  }
  EXPECT_TRUE(DefinitionReuseAllowed());
}

struct WatchCase {
  const char* name;
  std::function<void()> reading;  // what the reading does
  bool clean;
};

void PrintTo(const WatchCase& c, std::ostream* os) { *os << c.name; }

class DefinitionWatchTest : public DefinitionReuseTest, public ::testing::WithParamInterface<WatchCase> {};

TEST_P(DefinitionWatchTest, AReadingIsCleanWhenItWroteOnlyLineEndsAndGaveNoDiagnostic) {
  OutputPutString(gContext->output.current, "before");  // what was written before does not count
  const DefinitionWatch watch = DefinitionWatchBegin();
  GetParam().reading();
  EXPECT_EQ(DefinitionWatchClean(watch), GetParam().clean);
  gContext->side.optionalDepth = 0;
}

const WatchCase kWatchCases[] = {
    {"Nothing", [] {}, true},
    {"LineEnds", [] { OutputPutString(gContext->output.current, "\n\n"); }, true},
    {"Text", [] { OutputPutString(gContext->output.current, "\nx"); }, false},
    {"Warning", [] { PpWarning(WarnRedefined, 1, "X"); }, false},
    {"Error", [] { PpError(ErrArrowMissing, 1, nullptr); }, false},
    {"ClauseLeftOpen", [] { gContext->side.optionalDepth = 1; }, false},
};

INSTANTIATE_TEST_SUITE_P(Readings, DefinitionWatchTest, ::testing::ValuesIn(kWatchCases),
                         [](const ::testing::TestParamInfo<WatchCase>& p) { return std::string(p.param.name); });

TEST_F(DefinitionReuseTest, AReadingWithoutAnOutputIsNotClean) {
  const DefinitionWatch watch = DefinitionWatchBegin();
  OutputGuard none(nullptr);
  EXPECT_FALSE(DefinitionWatchClean(watch));
}

// A rule definition read again where reuse is not allowed is compiled
// again: the held rule, changed after the first reading, is not renewed.
TEST_F(DefinitionReuseTest, ADefinitionReadAgainUnderSilentStopsIsCompiledAgain) {
  const std::string text = " CLS => Scroll()\n";
  DefineRule(Source(text), RuleCommand);
  PatternListAppendText(Tables().commandTable->newest->data->result, PAT_STRING, "Marked");
  SetNoError(true);
  DefineRule(Source(text), RuleCommand);
  EXPECT_EQ(EntryCount(Tables().commandTable), 2);
  SetNoError(false);
  DefineRule(Source(text), RuleCommand);  // remembered by its first reading
  EXPECT_EQ(EntryCount(Tables().commandTable), 2);
  EXPECT_NE(RuleText(Tables().commandTable->newest->data).find("Marked"), std::string::npos);
}

// A definition that stored its rule with a warning is not remembered: read
// again, it is compiled again and warns again (its identical rule renewed).
TEST_F(DefinitionReuseTest, ADefinitionStoredWithAWarningIsCompiledAgain) {
  const std::string text = " ALERTBOX <x> => ALERT(<x>)\n";
  DefineRule(Source(text), RuleCommand);
  DefineRule(Source(text), RuleCommand);
  EXPECT_EQ(ReportNumbers(), (std::vector<int>{118, 118}));
  EXPECT_EQ(EntryCount(Tables().commandTable), 1);
}

// ---- Storing a compiled rule

// A #define-like rule NAME => VALUE made in the table's rule memory.
Rule* MakeDefine(const char* name, const char* value, const char* origin) {
  Rule* rule = RuleCreate(RuleDefine);
  RuleSetOrigin(rule, origin, 0);
  rule->source = PatternListCreate(RuleDefine);
  rule->result = PatternListCreate(RuleDefine);
  PatternListAppendText(rule->source, PAT_STRING, name);
  PatternListAppendText(rule->result, PAT_STRING, value);
  PatternListSeal(rule->result);
  return rule;
}

// Stores NAME => VALUE as a definition's reading does: the entry given.
SymbolEntry* Store(const char* name, const char* value, const char* origin = "a.ch") {
  SymbolTable* table = Tables().defineTable;
  RuleMemoryScope memory(table->memory);
  RuleGuard rule(MakeDefine(name, value, origin));
  SymbolEntry* entry = DefinitionStore(table, rule.held->source->first, rule, memory);
  EXPECT_EQ(rule.held, nullptr);  // the table's now, or freed
  return entry;
}

TEST_F(DefinitionReuseTest, AStoredRuleIsTheTablesAndKeepsItsMemory) {
  SymbolEntry* first = Store("LIMIT", "10");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Tables().defineTable->newest, first);
  const std::string text = RuleText(first->data);
  // A later compile in the same memory must not take the stored rule's room.
  SymbolEntry* second = Store("OTHER", "20");
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(RuleText(first->data), text);
  EXPECT_NE(text.find("10"), std::string::npos);
  EXPECT_EQ(EntryCount(Tables().defineTable), 2);
}

TEST_F(DefinitionReuseTest, ARuleIdenticalToOneHeldRenewsTheHeldEntry) {
  SymbolEntry* held = Store("LIMIT", "10");
  Store("OTHER", "20");
  SymbolTableUndefine(Tables().defineTable, "LIMIT");
  EXPECT_EQ(Store("LIMIT", "10"), held);
  EXPECT_EQ(Tables().defineTable->newest, held);
  EXPECT_EQ(held->active, 1);
  EXPECT_EQ(EntryCount(Tables().defineTable), 2);
  // Another value, or the same rule from another origin, is a rule of its own.
  EXPECT_NE(Store("LIMIT", "11"), held);
  EXPECT_NE(Store("LIMIT", "10", "b.ch"), held);
  EXPECT_EQ(EntryCount(Tables().defineTable), 4);
}

TEST_F(DefinitionReuseTest, WithoutATableOrKeyTheRuleStaysTheGuards) {
  RuleMemoryScope memory(nullptr);
  RuleGuard rule(MakeDefine("LIMIT", "10", "a.ch"));
  EXPECT_EQ(DefinitionStore(nullptr, rule.held->source->first, rule, memory), nullptr);
  EXPECT_NE(rule.held, nullptr);
  EXPECT_EQ(DefinitionStore(Tables().defineTable, nullptr, rule, memory), nullptr);
  EXPECT_NE(rule.held, nullptr);
  EXPECT_EQ(EntryCount(Tables().defineTable), 0);
}

}  // namespace
