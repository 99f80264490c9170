// #collect, #pushcollect, #paste and #poppaste: the gathered text, where a
// paste puts it, the stack of saved texts and its depth.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include "source/context.h"
#include "directives/collect.h"
#include "directives/conditional.h"
#include "directives/directive.h"
#include "scan_support.h"
#include "statements/line_processor.h"

namespace {

class Collect : public ScanTest {
 protected:
  void SetUp() override {
    ScanTest::SetUp();
    CollectResetForTests();
    gContext->side.pasteOffset = 0;
  }
  void TearDown() override {
    CollectResetForTests();
    gContext->side.pasteOffset = 0;
    ScanTest::TearDown();
  }

  // Runs the directives of `text`, one a line, through the dispatcher.
  SourceFile* Run(const std::string& text) {
    SourceFile* s = Source(text);
    ConditionalStackGuard stack;
    while (SourcePeek(s) == '#') {
      ProcessDirective(s, stack.stack);
      if (SourcePeek(s) == '\n') SourceNextChar(s);  // the line end the driver would write
    }
    return s;
  }
  // What one #paste adds to an empty output.
  std::string Pasted() {
    gContext->output.current->text->count = 0;
    PasteDirective();
    return OutputText();
  }
  std::string PopPasted() {
    gContext->output.current->text->count = 0;
    PopPasteDirective();
    return OutputText();
  }
};

TEST_F(Collect, CollectGathersTheRestOfItsLineAndKeepsItsOutputLine) {
  SourceFile* s = Run("#collect a := 1\n#collect b := 2\nnext\n");
  EXPECT_EQ(Rest(s), "next\n");
  EXPECT_EQ(OutputText(), "\n\n");
  EXPECT_EQ(Pasted(), " a := 1;  b := 2; ");
}

TEST_F(Collect, CollectAtTheEndOfTheText) {
  Run("#collect\tx");
  EXPECT_EQ(Pasted(), "\tx; ");
}

TEST_F(Collect, PasteEmptiesTheTextAndDoesNothingWithoutOne) {
  EXPECT_EQ(Pasted(), "");
  Run("#collect a\n");
  EXPECT_EQ(Pasted(), " a; ");
  EXPECT_EQ(Pasted(), "");
  Run("#collect b\n");
  EXPECT_EQ(Pasted(), " b; ");
}

// The text goes in at (output length - PasteOffset + 1); a place outside
// the output (PasteOffset 0 among them) puts it at the end.
TEST_F(Collect, PasteInsertsAtTheOffsetFromTheEnd) {
  struct Row {
    std::int32_t offset;
    const char* output;
  };
  const Row rows[] = {
      {1, "0123456789+; "},  {3, "01234567+; 89"}, {10, "0+; 123456789"}, {11, "+; 0123456789"},
      {12, "0123456789+; "}, {0, "0123456789+; "}, {-5, "0123456789+; "}, {INT32_MIN, "0123456789+; "},
      {INT32_MAX, "0123456789+; "},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.offset);
    gContext->output.current->text->count = 0;
    OutputPutString(gContext->output.current, "0123456789");
    CollectDirective(Source("+"));
    gContext->side.pasteOffset = r.offset;
    PasteDirective();
    EXPECT_EQ(OutputText(), r.output);
  }
}

TEST_F(Collect, PopPasteTakesTheTextSavedLast) {
  Run("#pushcollect x\n#collect y\n");
  EXPECT_EQ(PopPasted(), " x; ");
  EXPECT_EQ(Pasted(), "");  // " y; " was dropped by the pop
  Run("#pushcollect a\n#pushcollect b\n");
  EXPECT_EQ(PopPasted(), " b; ");
  EXPECT_EQ(PopPasted(), " a; ");
  EXPECT_EQ(PopPasted(), "");
}

TEST_F(Collect, PushCollectAddsToTheTextGatheredBefore) {
  Run("#collect a\n#pushcollect b\n#collect c\n");
  EXPECT_EQ(PopPasted(), " a;  b; ");
}

TEST_F(Collect, PopPasteBeforeAnyCollectOrOnAnEmptyStack) {
  EXPECT_EQ(PopPasted(), "");
  Run("#collect a\n");
  EXPECT_EQ(PopPasted(), "");  // the stack is empty: the text is dropped
  EXPECT_EQ(Pasted(), "");
}

// 255 texts can be saved; the 256th push is error 522 and drops its text,
// and popping that level restores no text.
TEST_F(Collect, TheStackHolds255Texts) {
  for (int i = 1; i <= 255; ++i) Run("#pushcollect " + std::to_string(i) + "\n");
  EXPECT_EQ(ReportLines(), "");
  Run("#pushcollect lost\n");
  EXPECT_EQ(ReportNumbers(), std::vector<int>{ErrConditionalTooDeep});
  EXPECT_EQ(PopPasted(), "");
  EXPECT_EQ(PopPasted(), " 255; ");
  EXPECT_EQ(PopPasted(), " 254; ");
}

TEST_F(Collect, UnderNoErrorTheFailedPushStops) {
  for (int i = 1; i <= 255; ++i) Run("#pushcollect " + std::to_string(i) + "\n");
  SetNoError(true);
  EXPECT_EQ(StopValueOf([&] { Run("#pushcollect lost\n"); }), ErrConditionalTooDeep - kStopValueBase);
  SetNoError(false);
  EXPECT_EQ(PopPasted(), "");
  EXPECT_EQ(PopPasted(), " 255; ");
}

TEST_F(Collect, DirectivesFromAStatementLineWork) {
  RunDirectiveText("#collect a := 1", 3);
  RunDirectiveText("#pushcollect b", 3);
  RunDirectiveText("#collect c", 3);
  gContext->output.current->text->count = 0;
  RunDirectiveText("#poppaste", 3);
  EXPECT_EQ(OutputText(), " a := 1;  b; ");
  gContext->output.current->text->count = 0;
  RunDirectiveText("#paste", 3);
  EXPECT_EQ(OutputText(), "");
}

}  // namespace
