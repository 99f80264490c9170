// The host libraries: the option store, the byte buffer, the file list and
// the message table.
#include <gtest/gtest.h>

#include <string>
#include "vrkpp/vrkcfe.h"
#include "vrkpp/vrkerr.h"
#include "vrkpp/vrkgen.h"
#include "vrkpp/vrkpp_options.h"

namespace {

TEST(HostOptions, RegisterSetAndStrings) {
  InitOptions();
  EXPECT_EQ(OptionIsSet(OptTrace), 0);  // never registered: unset
  OptionNew(OptNoError, const_cast<char*>("NOERROR"), 1, 0);
  OptionNew(OptStdHeader, const_cast<char*>("U"), 0, 1);
  EXPECT_NE(OptionIsSet(OptNoError), 0);
  EXPECT_EQ(OptionIsSet(OptStdHeader), 0);
  EXPECT_EQ(OptionGetString(OptStdHeader), nullptr);
  OptionSetString(OptStdHeader, const_cast<char*>("MY.CH"));
  EXPECT_NE(OptionIsSet(OptStdHeader), 0);
  EXPECT_STREQ(OptionGetString(OptStdHeader), "MY.CH");
  OptionSet(OptTrace, 1);
  EXPECT_NE(OptionIsSet(OptTrace), 0);
  OptionSet(OptNoError, 0);
  EXPECT_EQ(OptionIsSet(OptNoError), 0);
  EXPECT_EQ(OptionIsSet(-1), 0);
  EXPECT_EQ(OptionIsSet(100000), 0);
  InitOptions();
  EXPECT_EQ(OptionGetString(OptStdHeader), nullptr);
  OptionNew(OptQuiet, const_cast<char*>("Q"), 1, 0);  // keep the progress display off
}

TEST(HostCodeBuf, GrowsAndKeepsItsFirstTwoFields) {
  struct CodeBuf* buf = CodeBuf(0);
  for (int i = 0; i < 100000; ++i) CodeBufPutByte(buf, static_cast<char>('a' + i % 26));
  char more[] = "xyz";
  CodeBufPutData(buf, more, 3);
  CodeBufPutData(buf, more, 0);
  CodeBufPutData(buf, more, -4);
  ASSERT_EQ(buf->count, 100003u);
  EXPECT_EQ(buf->bytes[26], 'a');
  EXPECT_EQ(std::string(buf->bytes + 100000, 3), "xyz");
  // The layout callers rely on: the byte pointer, then the 32-bit count.
  EXPECT_EQ(reinterpret_cast<char*>(&buf->bytes), reinterpret_cast<char*>(buf));
  EXPECT_EQ(reinterpret_cast<char*>(&buf->count), reinterpret_cast<char*>(buf) + sizeof(char*));
  CodeBufDelete(&buf);
  CodeBufDelete(&buf);  // null is ignored
}

TEST(HostCodeBufDeathTest, ATextBeyondTwoGibibytesIsOutOfMemory) {
  // The count is 32-bit: a buffer is never grown past 2 GiB, so appending
  // beyond it ends the process instead of writing past the buffer.
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  struct CodeBuf* buf = CodeBuf(0);
  char data[32] = {};
  EXPECT_DEATH(
      {
        buf->count = 0x7FFFFFF0u;  // as if nearly 2 GiB were in use
        CodeBufPutData(buf, data, 32);
      },
      "out of memory");
  CodeBufDelete(&buf);
}

TEST(HostFixList, NodesOwnTheirNamesInAppendOrder) {
  struct FixList* list = FixList();
  char name[] = "first.prg";
  FixListAppend(list, FixNode(11, name, 0, 0));
  name[0] = 'X';  // the node holds its own copy
  FixListAppend(list, FixNode(11, const_cast<char*>("second.prg"), 0, 0));
  ASSERT_EQ(list->count, 2);
  EXPECT_STREQ(list->first->name, "first.prg");
  EXPECT_STREQ(list->first->next->name, "second.prg");
  EXPECT_EQ(list->first->next, list->last);
  FixListDelete(&list);
  EXPECT_EQ(list, nullptr);
}

TEST(HostMessages, EveryCodeHasAMessageThatUsesItsArguments) {
  char out[256];
  for (int number : {110, 112, 113, 114, 115, 116, 117, 118, 257, 501, 502, 503, 504, 505, 506, 507, 508, 509, 510, 512, 513, 514,
                     515, 516, 517, 518, 519, 520, 521, 522, 523, 524, 525, 526, 527}) {
    Vk2FormatMessage(static_cast<int>(0xC0000000u + static_cast<unsigned>(number)), nullptr, nullptr, out, sizeof out);
    EXPECT_STRNE(out, "unknown diagnostic") << number;
  }
  Vk2FormatMessage(static_cast<int>(0xC0000000u + 527u), const_cast<char*>("Hook"), const_cast<char*>("lib.so"), out,
                   sizeof out);
  EXPECT_STREQ(out, "entry point 'Hook' not found in plug-in library 'lib.so'");
  Vk2FormatMessage(static_cast<int>(0x40000000u + 110u), const_cast<char*>("X"), nullptr, out, 8);
  EXPECT_EQ(std::string(out).size(), 7u);  // cut to the buffer
}

// A message that names a limit prints the limit's constant, with no "%L"
// left behind.
TEST(HostMessages, LimitsArePrintedFromTheirConstants) {
  struct Row {
    unsigned number;
    const char* expected;
  };
  const Row rows[] = {
      {512, "includes nested deeper than 16 levels ('a.ch')"},
      {518, "optional clauses of a rule nested deeper than 64 levels"},
      {521, "the line is still being changed after 512 passes"},  // no rule seen repeating: no hint
      {522, "more than 255 nested levels"},
  };
  char out[256];
  for (const Row& row : rows) {
    Vk2FormatMessage(static_cast<int>(0xC0000000u + row.number), const_cast<char*>("a.ch"), nullptr, out, sizeof out);
    EXPECT_STREQ(out, row.expected) << row.number;
  }
  // The rule applied again and again, when there is one, is the second text.
  Vk2FormatMessage(static_cast<int>(0xC0000000u + 521u), const_cast<char*>("T 1"),
                   const_cast<char*>("the #translate of a.prg:1 was applied again and again"), out, sizeof out);
  EXPECT_STREQ(out,
               "the line is still being changed after 512 passes (the #translate of a.prg:1 was applied again and again)");
  Vk2FormatMessage(static_cast<int>(0xC0000000u + 519u), const_cast<char*>("A 1"), nullptr, out, sizeof out);
  EXPECT_STREQ(out,
               "the line was still being changed when an expression in it grew longer than the 4094 characters that "
               "can be matched; it is left as read");
  Vk2FormatMessage(static_cast<int>(0xC0000000u + 520u), const_cast<char*>("A 1"), nullptr, out, sizeof out);
  EXPECT_STREQ(out,
               "the line was still being changed when an expression in it grew deeper than the 200 levels that can be "
               "matched; it is left as read");
}

TEST(HostReports, CountsAndDefaultFormat) {
  Vk2ResetCounts();
  testing::internal::CaptureStderr();
  Vk2Error(static_cast<int>(0xC0000000u + 507u), const_cast<char*>("a.prg"), 3, const_cast<char*>("x.ch"), 0);
  Vk2Warning(static_cast<int>(0x40000000u + 110u), const_cast<char*>("a.prg"), 0, const_cast<char*>("N"), 0);
  Vk2Error(static_cast<int>(0xC0000000u + 517u), nullptr, 0, const_cast<char*>(" oops"), 0);
  std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed,
            "a.prg:3: error PP507: cannot find include file 'x.ch'\n"
            "a.prg: warning PP110: 'N' is already defined; the new definition hides the old one\n"
            "vrkpp: error PP517: #error: oops\n");
  EXPECT_EQ(Vk2ErrorCount(), 2);
  EXPECT_EQ(Vk2WarningCount(), 1);
}

}  // namespace
