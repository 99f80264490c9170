// The reporting functions under NOERROR and without it, and the progress
// display that gives way to the first message.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include "source/diagnostics.h"
#include "source/source_file.h"
#include "test_support.h"
#include "vrkpp/vrkcfe.h"
#include "vrkpp/vrkerr.h"
#include "vrkpp/vrkpp_options.h"

namespace {

// The table's codes: warnings below 257, which no stop can carry, and
// errors from 257 on, those that can stop between 501 and 527, so that a
// stop value is 1 to 27.
TEST(DiagnosticTable, WarningsAndErrorsLieInTheirRanges) {
  // Expands the diagnostics list with a macro that keeps just the severity column, giving one
  // character per row in the order of the list. The loop below pairs it by index with
  // kDiagnosticNumbers, so both must keep the same order.
  const char severities[] = {
#define SEVERITY_OF(number, severity, name, message, limit) severity,
      VRK_DIAGNOSTICS(SEVERITY_OF)
#undef SEVERITY_OF
  };
  // An assertion that ends the test, because the loop indexes both arrays up to kDiagnosticCount
  // and a shorter severity array would be read past its end.
  ASSERT_EQ(static_cast<int>(sizeof severities), kDiagnosticCount);
  for (int i = 0; i < kDiagnosticCount; ++i) {
    const int number = kDiagnosticNumbers[i];
    SCOPED_TRACE(number);
    EXPECT_EQ(severities[i], number < 257 ? 'W' : 'E');
    // The plug-in directive's own errors go straight to the host and never stop.
    const bool straightToTheHost = number == ErrPluginClause || number == ErrPluginRefused;
    if (number >= 257 && !straightToTheHost) {
      EXPECT_GE(number - kStopValueBase, 1);
      EXPECT_LE(number - kStopValueBase, 27);
    }
  }
}

// Starts each test with NOERROR off and Q on: reports reach the host and no progress text is drawn
// until a test changes these options.
class Reporting : public testing::Test {
 protected:
  void SetUp() override {
    InitOptions();
    OptionNew(OptNoError, const_cast<char*>("NOERROR"), 0, 0);
    OptionNew(OptQuiet, const_cast<char*>("Q"), 1, 0);
    SetCurrentFileName("r.prg");
  }
};

TEST_F(Reporting, ErrorsAndWarningsReachTheHost) {
  DiagnosticCapture diagnostics;
  PpWarning(WarnRedefined, 4, "X");
  PpError(ErrUnknownDirective, 5, nullptr);
  EXPECT_EQ(diagnostics.Lines(), "r.prg:4: warning PP110\nr.prg:5: error PP503\n");
  // The argument "X" is placed between the quotes of the message; PP503 is reported with a null
  // argument.
  EXPECT_EQ(diagnostics.messages[0], "'X' is already defined; the new definition hides the old one");
}

TEST_F(Reporting, FatalErrorsReportAndStop) {
  DiagnosticCapture diagnostics;
  testing::internal::CaptureStdout();
  try {
    PpFatalError(ErrBufferOverflow, 0, nullptr);
    FAIL() << "no stop";
  } catch (const FatalStop& stop) {
    EXPECT_EQ(stop.value, 23);
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // the report goes to the host alone
  EXPECT_EQ(diagnostics.Lines(), "r.prg: error PP523\n");
}

TEST_F(Reporting, NoErrorSilencesWarningsAndStopsOnErrors) {
  OptionSet(OptNoError, 1);
  OptionSet(OptQuiet, 0);
  DiagnosticCapture diagnostics;
  PpWarning(WarnRedefined, 1, "X");
  EXPECT_EQ(OptionIsSet(OptQuiet), 0);  // a dropped warning changes nothing
  // The numbers include both ends of the stopping range, 501 giving 1 and 527 giving 27.
  for (int number : {501, 507, 522, 527}) {
    try {
      PpError(number, 1, nullptr);
      // Records the failure without leaving the test, so the remaining numbers are still tried.
      ADD_FAILURE() << number << " did not stop";
    } catch (const FatalStop& stop) {
      EXPECT_EQ(stop.value, number - 500);
    }
  }
  EXPECT_THROW(PpFatalError(ErrSourceUnreadable, 1, nullptr), FatalStop);
  EXPECT_EQ(diagnostics.Lines(), "");
}

TEST_F(Reporting, HostWarningsAreNeverSilenced) {
  OptionSet(OptNoError, 1);
  DiagnosticCapture diagnostics;
  // The file name is passed in, so the report names c.prg and not the current file r.prg.
  PpHostWarning(WarnCommentUnclosed, "c.prg", 9);
  EXPECT_EQ(diagnostics.Lines(), "c.prg:9: warning PP113\n");
}

// The progress display's clock, moved by hand: each reading is `step`
// milliseconds after the one before.
long long gFakeNow = 0;
long long gFakeStep = 0;
long long FakeClock() { return gFakeNow += gFakeStep; }

// Spaces the display's readings `step` ms apart for the scope.
struct FakeProgressClock {
  explicit FakeProgressClock(long long step) {
    gFakeNow = 0;
    gFakeStep = step;
    ProgressSetClockForTests(FakeClock);
  }
  ~FakeProgressClock() { ProgressSetClockForTests(nullptr); }
};

TEST_F(Reporting, ProgressRepaintsEvery17thNewlineAndGivesWayToMessages) {
  FakeProgressClock clock(100);  // every repaint is due
  ProgressResetForTests();
  OptionSet(OptQuiet, 0);
  std::string text;
  for (int i = 0; i < 40; ++i) text += "\n";
  std::string path = TestTempDir("progress") + "/p.prg";
  WriteFileBytes(path, text + "x\n");
  ProgressSetUp();  // on: option 12 is not set
  SourceGuard source(SourceCreateForText(text.c_str(), 1));
  source.held->name = static_cast<char*>(ndbgmalloc(6));
  std::memcpy(source.held->name, "p.prg", 6);

  testing::internal::CaptureStderr();
  for (int i = 0; i < 16; ++i) SourceNextChar(source.held);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  testing::internal::CaptureStderr();
  SourceNextChar(source.held);  // the 17th newline
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "File: p.prg Line:   18");
  testing::internal::CaptureStderr();
  for (int i = 0; i < 17; ++i) SourceNextChar(source.held);  // same length: plain backspaces
  std::string second = testing::internal::GetCapturedStderr();
  EXPECT_EQ(second, std::string(22, '\b') + "File: p.prg Line:   35");

  DiagnosticCapture diagnostics;
  testing::internal::CaptureStderr();
  PpWarning(WarnRedefined, 1, "X");
  std::string erased;
  for (int i = 0; i < 22; ++i) erased += "\b \b";
  EXPECT_EQ(testing::internal::GetCapturedStderr(), erased);
  EXPECT_NE(OptionIsSet(OptQuiet), 0);
  testing::internal::CaptureStderr();
  for (int i = 0; i < 6; ++i) SourceNextChar(source.held);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // never shown again
  ProgressResetForTests();
  ProgressSetUp();
}

TEST_F(Reporting, ProgressTextOfAnotherLengthIsErasedFirstAndReadLineHasItsOwnFormat) {
  FakeProgressClock clock(100);
  ProgressResetForTests();
  OptionSet(OptQuiet, 0);
  ProgressSetUp();
  std::string lines(17, '\n');
  SourceGuard a(SourceCreateForText(lines.c_str(), 1));
  a.held->name = static_cast<char*>(ndbgmalloc(4));
  std::memcpy(a.held->name, "a.p", 4);
  SourceGuard b(SourceCreateForText(lines.c_str(), 1));
  b.held->name = static_cast<char*>(ndbgmalloc(6));
  std::memcpy(b.held->name, "bb.pp", 6);

  testing::internal::CaptureStderr();
  for (int i = 0; i < 17; ++i) SourceNextChar(a.held);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "File: a.p Line:   18");
  testing::internal::CaptureStderr();
  char line[8];
  for (int i = 0; i < 17; ++i) SourceReadLine(b.held, line, sizeof line);
  std::string erased;
  for (int i = 0; i < 20; ++i) erased += "\b \b";  // a longer text: the old one is erased
  EXPECT_EQ(testing::internal::GetCapturedStderr(), erased + "File: bb.pp Line:    18");
  ProgressResetForTests();
  OptionSet(OptQuiet, 1);
  ProgressSetUp();
}

// A repaint less than 100 ms after the last one is held back; a later one
// paints the line it has reached, and the file's end paints the one held
// back, in its format, so that the display ends on the file's last line.
TEST_F(Reporting, ProgressRepaintsAtMostEvery100msAndAtTheEndOfEachFile) {
  FakeProgressClock clock(30);
  ProgressResetForTests();
  OptionSet(OptQuiet, 0);
  ProgressSetUp();
  std::string lines(120, '\n');
  SourceGuard source(SourceCreateForText(lines.c_str(), 1));
  source.held->name = static_cast<char*>(ndbgmalloc(4));
  std::memcpy(source.held->name, "p.p", 4);
  auto read = [&](int newlines) {
    testing::internal::CaptureStderr();
    for (int i = 0; i < newlines; ++i) SourceNextChar(source.held);
    return testing::internal::GetCapturedStderr();
  };
  const std::string back(20, '\b');
  EXPECT_EQ(read(17), "File: p.p Line:   18");  // the first at once; painted at 30
  EXPECT_EQ(read(17), "");                         // 30 ms after it: held back
  EXPECT_EQ(read(17), "");                         // 60 ms
  EXPECT_EQ(read(17), "");                         // 90 ms
  EXPECT_EQ(read(17), back + "File: p.p Line:   86");  // 120 ms: due; painted at 180
  testing::internal::CaptureStderr();
  ProgressFileEnd(source.held->name, source.held->line);  // nothing held back
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(read(10), "");
  EXPECT_EQ(read(7), "");  // the 17th again, 30 ms after the last paint: held back
  testing::internal::CaptureStderr();
  ProgressFileEnd(source.held->name, source.held->line);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), back + "File: p.p Line:  103");
  testing::internal::CaptureStderr();
  ProgressFileEnd(source.held->name, source.held->line);  // nothing held back any more
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ProgressResetForTests();
  OptionSet(OptQuiet, 1);
  ProgressSetUp();
}

}  // namespace
