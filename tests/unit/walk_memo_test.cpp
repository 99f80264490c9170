// The notes of a token pass's walk over a long line: a line that grows in
// its middle pass after pass gives exactly what walking it whole gives, and
// so does every fuzz input with notes on every line; the pieces (where a
// walk goes on, where it meets the walk before) have their own cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>
#include "directives/collect.h"
#include "fuzz/fuzz_support.h"
#include "interface/driver.h"
#include "statements/line_processor.h"
#include "statements/walk_memo.h"
#include "table_support.h"
#include "test_support.h"
#include "vrk_limits.h"

namespace fs = std::filesystem;

namespace {

// Notes on every line, or on none, while it lives; then the default again.
struct WalkNotesFrom {
  explicit WalkNotesFrom(std::size_t length) { LineProcessorSetWalkNotesFrom(length); }
  ~WalkNotesFrom() { LineProcessorSetWalkNotesFrom(kWalkMemoMinLength); }
};

class WalkNotes : public TableTest {
 protected:
  std::string Drive(const std::string& text) {
    CurrentOutput->text->count = 0;
    RunDriver(Source(text));
    return OutputText();
  }
};

// A start and an end that every pass keeps: brackets, strings, a bracket
// string, a word that the parameter define F takes only before "(", and a
// translate rule's key whose marker fails.
const std::string kStart = "{ p, [s], \"q ( r\", F + G 1 K, a[1] } + ";
const std::string kEnd = " + { F, 'x', [y] (z) } G 2 K";

// A chain of object defines, each growing the line in its middle:
// D1 -> x D2 y -> x x D3 y y ... -> the last one's "z".
std::string Chain(int n) {
  std::string text = "#define F(a) (a)\n#xtranslate G <n> H => g(<n>)\n";
  for (int i = 1; i < n; ++i) text += "#define D" + std::to_string(i) + " x D" + std::to_string(i + 1) + " y\n";
  text += "#define D" + std::to_string(n) + " z\n";
  return text;
}

std::string Grown(int n, const std::string& start, const std::string& end) {
  std::string middle;
  for (int i = 1; i < n; ++i) middle += "x ";
  middle += "z";
  for (int i = 1; i < n; ++i) middle += " y";
  return start + middle + end;
}

// Every define of the chain applies once, in its middle: n passes that
// change the line and one that finds nothing. The start and end are long
// enough for notes even without the test's setting.
TEST_F(WalkNotes, ALineGrownInItsMiddleComesOutAsWalkedWhole) {
  const int n = 300;
  std::string start, end;
  for (int i = 0; i < 8; ++i) start += kStart;
  for (int i = 0; i < 8; ++i) end += kEnd;
  const std::string rules = Chain(n);
  const std::string line = start + "D1" + end + "\n";
  const std::string expected = std::string(static_cast<std::size_t>(n) + 2, '\n') + Grown(n, start, end) + "\n";
  for (std::size_t from : {std::size_t{0}, kWalkMemoMinLength, SIZE_MAX}) {
    SCOPED_TRACE(from);
    WalkNotesFrom notes(from);
    SymbolTableDestroy(&Tables.defineTable);
    Tables.defineTable = SymbolTableCreate();
    SymbolTableDestroy(&Tables.translateTable);
    Tables.translateTable = SymbolTableCreate();
    EXPECT_EQ(Drive(rules + line), expected);
    EXPECT_EQ(ReportLines(), "");
  }
}

// A line still growing after 512 passes is error 521 with or without the
// notes, and written as it was read.
TEST_F(WalkNotes, ALineThatKeepsGrowingIsStillError521) {
  const std::string rules = "#xtranslate , => xa, b\n";
  const std::string line = kStart + kStart + "u,v" + kEnd + kEnd + "\n";
  std::string reports;
  for (std::size_t from : {std::size_t{0}, SIZE_MAX}) {
    SCOPED_TRACE(from);
    WalkNotesFrom notes(from);
    SymbolTableDestroy(&Tables.translateTable);
    Tables.translateTable = SymbolTableCreate();
    EXPECT_EQ(Drive(rules + line), "\n" + line);
    reports += "test.prg:2: error PP521\n";
    EXPECT_EQ(ReportLines(), reports);
  }
}

WalkCheckpoint Point(std::uint32_t at, std::uint32_t readBefore) {
  WalkCheckpoint point{};
  point.at = at;
  point.readBefore = readBefore;
  return point;
}

// A walk goes on from the last note beyond its start that lies, with what
// was read before it, within the part of the line that stayed.
TEST(WalkMemo, AWalkGoesOnFromTheLastNoteBeforeTheFirstChange) {
  WalkMemo memo{};  // zero-filled, as the line processor's part of the context is
  WalkMemoForget(memo);
  memo.points[0] = Point(0, 0);
  memo.points[1] = Point(64, 70);
  memo.points[2] = Point(128, 140);
  memo.points[3] = Point(192, 300);
  memo.count = 4;
  memo.walkedLength = 400;
  memo.valid = memo.validSuffix = SIZE_MAX;
  WalkMemoLineChanged(memo, 150, 0);
  const WalkCheckpoint* from = WalkMemoResume(memo, 0, 420);
  ASSERT_NE(from, nullptr);
  EXPECT_EQ(from->at, 128u);
  EXPECT_EQ(memo.count, 3);  // the later note is dropped
  EXPECT_EQ(memo.read, 140u);

  // Read up to the change: not that note; a walk that begins behind every
  // usable note begins afresh.
  memo.count = 3;
  memo.valid = memo.validSuffix = SIZE_MAX;
  WalkMemoLineChanged(memo, 139, 0);
  from = WalkMemoResume(memo, 0, 420);
  ASSERT_NE(from, nullptr);
  EXPECT_EQ(from->at, 64u);
  memo.valid = SIZE_MAX;
  EXPECT_EQ(WalkMemoResume(memo, 64, 420), nullptr);
  EXPECT_EQ(memo.count, 0);
  EXPECT_EQ(memo.start, 64u);
}

// The end of the line kept its notes, moved with it: a walk that stands at
// one of them as the walk before stood is over; in another state it goes on.
TEST(WalkMemo, AWalkMeetsTheWalkBeforeInTheEndTheLineKept) {
  WalkMemo memo{};  // zero-filled, as the line processor's part of the context is
  WalkMemoForget(memo);
  ASSERT_EQ(WalkMemoResume(memo, 0, 300), nullptr);
  const std::int32_t open[] = {1, 0};
  for (std::size_t at : {0u, 100u, 200u}) WalkMemoNote(memo, at, 1, 0, 2, open);
  WalkMemoEnded(memo);
  ASSERT_EQ(memo.count, 3);
  EXPECT_EQ(memo.points[2].clean, 1);
  // 20 characters were put in at 50; the last 230 stayed.
  WalkMemoLineChanged(memo, 50, 230);
  ASSERT_EQ(WalkMemoResume(memo, 0, 320), nullptr);  // the note at 0 is behind the start
  EXPECT_EQ(memo.endCount, 2);                       // the notes at 100 and 200, now at 120 and 220
  EXPECT_FALSE(WalkMemoMeets(memo, 100, 1, 0, 2, open));
  EXPECT_FALSE(WalkMemoMeets(memo, 120, 0, 0, 2, open));  // another flag
  EXPECT_TRUE(WalkMemoMeets(memo, 120, 1, 0, 2, open));
  ASSERT_EQ(memo.count, 2);
  EXPECT_EQ(memo.points[1].at, 220u);
  EXPECT_EQ(memo.points[1].clean, 1);
}

// A failed substitution keeps the notes before it from counting as clean.
TEST(WalkMemo, NotesBeforeAFailedSubstitutionAreNotClean) {
  WalkMemo memo{};  // zero-filled, as the line processor's part of the context is
  WalkMemoForget(memo);
  WalkMemoResume(memo, 0, 300);
  WalkMemoNote(memo, 0, 0, 0, 0, nullptr);  // no brackets kept: not noted
  EXPECT_EQ(memo.count, 0);
  WalkMemoNote(memo, 0, 0, 0, 0, std::vector<std::int32_t>(1).data());
  WalkMemoSubstitutionFailed(memo);
  WalkMemoNote(memo, 100, 0, 0, 0, std::vector<std::int32_t>(1).data());
  WalkMemoEnded(memo);
  ASSERT_EQ(memo.count, 2);
  EXPECT_EQ(memo.points[0].clean, 0);
  EXPECT_EQ(memo.points[1].clean, 1);
  EXPECT_EQ(memo.points[1].readBefore, UINT32_MAX);
}

// What one fuzz input gives: its text, what it printed, and every report
// with its message.
// What the run before left (the place of a #paste) is cleared first.
std::string Outcome(const std::string& input) {
  PasteOffset = 0;
  CollectResetForTests();
  DiagnosticCapture capture;
  std::string text;
  testing::internal::CaptureStdout();
  const int gave = FuzzRunInput(input, "walk_notes", true, "", &text);
  const std::string printed = testing::internal::GetCapturedStdout();
  std::string outcome = std::to_string(gave) + "\n" + text + "\n" + printed + "\n" + capture.Lines();
  for (const std::string& message : capture.messages) outcome += message + "\n";
  return outcome;
}

// Every input of a corpus in shard `shard` of kShards gives the same with
// notes on every line as with none. The two inputs that a rule grows for
// 512 passes take many seconds without notes (a minute under the
// sanitizers): what the walk without notes gives them is in the
// differential record, taken from the build before the notes.
constexpr int kShards = 4;
const char* const kLeftToTheRecord[] = {"c56942a5d34be50c1f7523d6bb7cc2cf0e6c7be2",
                                        "d3f09da283ec82d6ff73e1a619ba6a8515603027"};

bool LeftToTheRecord(const fs::path& input) {
  return std::find(std::begin(kLeftToTheRecord), std::end(kLeftToTheRecord), input.filename().string()) !=
         std::end(kLeftToTheRecord);
}

void ExpectNotesChangeNothing(const char* directory, bool rules, int shard) {
  ScopedWorkingDirectory cwd(TestTempDir("walk_notes_" + std::to_string(rules) + "_" + std::to_string(shard)));
  std::vector<fs::path> inputs;
  for (const auto& entry : fs::directory_iterator(directory))
    if (entry.is_regular_file()) inputs.push_back(entry.path());
  std::sort(inputs.begin(), inputs.end());
  ASSERT_FALSE(inputs.empty());
  for (std::size_t i = static_cast<std::size_t>(shard); i < inputs.size(); i += kShards) {
    if (LeftToTheRecord(inputs[i])) continue;
    std::string input = ReadFileBytes(inputs[i].string());
    if (rules) input = FuzzRulesInput(input);
    std::string whole, noted;
    {
      WalkNotesFrom notes(SIZE_MAX);
      whole = Outcome(input);
    }
    {
      WalkNotesFrom notes(0);
      noted = Outcome(input);
    }
    EXPECT_EQ(noted, whole) << inputs[i].filename();
  }
}

class WalkNotesCorpus : public testing::TestWithParam<int> {};

TEST_P(WalkNotesCorpus, ChangeNothingInTheFuzzCorpus) {
  ExpectNotesChangeNothing(VRKPP_FUZZ_CORPUS, false, GetParam());
}

TEST_P(WalkNotesCorpus, ChangeNothingInTheRulesCorpus) {
  ExpectNotesChangeNothing(VRKPP_FUZZ_RULES_CORPUS, true, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Shards, WalkNotesCorpus, testing::Range(0, kShards));

}  // namespace
