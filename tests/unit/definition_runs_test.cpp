// Runs of nothing but rule definitions, remembered and replayed when the
// same text is read again under the same name: the replay must leave what a
// second reading leaves (tables in the same order, the same line ends, the
// text read to its end), and a run that did anything else is not
// remembered.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include "interface/driver.h"
#include "table_support.h"
#include "tables/definition_runs.h"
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

}  // namespace
