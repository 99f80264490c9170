// The platform layer on the system it was built for: the lock, file kinds,
// the replacing text writer, the executable's directory and joined names.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>
#include "platform/platform.h"
#include "platform/platform_common.h"
#include "vrk_limits.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

TEST(PlatformLock, AHolderWhoseThreadEndsHandsTheLockOn) {
  PlatformLock* lock = PlatformLockCreateHeld();
  ASSERT_NE(lock, nullptr);
  PlatformLockRelease(lock);
  std::thread holder([lock] { EXPECT_EQ(PlatformLockWait(lock), 1); });  // ends holding it
  holder.join();
  ASSERT_EQ(PlatformLockWait(lock), 1);  // taken over, not waited for forever
  PlatformLockRelease(lock);
  int second = -1;
  std::thread other([lock, &second] {
    second = PlatformLockWait(lock);
    PlatformLockRelease(lock);
  });
  other.join();
  EXPECT_EQ(second, 1);  // and it goes on working for everyone
  PlatformLockClose(lock);
}

TEST(PlatformFiles, KindsOfNames) {
  const std::string dir = TestTempDir("platform_kinds");
  WriteFileBytes(dir + "/f.txt", "x");
  EXPECT_EQ(PlatformFileKindOf((dir + "/f.txt").c_str()), PLATFORM_REGULAR);
  EXPECT_EQ(PlatformFileKindOf(JoinedPath(dir, "f.txt").c_str()), PLATFORM_REGULAR);
  EXPECT_EQ(PlatformFileKindOf(dir.c_str()), PLATFORM_DIRECTORY);
  EXPECT_EQ(PlatformFileKindOf((dir + "/none").c_str()), PLATFORM_MISSING);
  EXPECT_EQ(PlatformFileExists(dir.c_str()), 1);
  EXPECT_EQ(PlatformFileExists((dir + "/none").c_str()), 0);
}

TEST(PlatformFiles, WrittenTextReplacesTheFileAndLeavesNothingElse) {
  const std::string dir = TestTempDir("platform_write");
  const std::string name = JoinedPath(dir, "out.ppo");
  WriteFileBytes(name, "an older and longer text\r\n");
  ASSERT_EQ(PlatformWriteText(name.c_str(), "a\nb\n", 4), 1);
  EXPECT_EQ(ReadFileBytes(name), "a\r\nb\r\n");
  int entries = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    EXPECT_EQ(entry.path().filename().string(), "out.ppo");
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

TEST(PlatformFiles, AFailedWriteGivesTheSystemsReason) {
  const std::string dir = TestTempDir("platform_write_fails");
  const std::string longName = JoinedPath(dir, std::string(kPlatformNameLimit, 'n'));
  for (const std::string& name : {JoinedPath(dir, "missing/out.ppo"), longName}) {
    SCOPED_TRACE(name.substr(0, 80));
    char reason[128] = "";
    EXPECT_EQ(PlatformWriteText(name.c_str(), "a\n", 2, reason, sizeof reason), 0);
    EXPECT_STRNE(reason, "");
  }
  EXPECT_TRUE(fs::is_empty(dir));  // no temporary file left behind
}

// Text read through PlatformReadText from a file holding `bytes`.
std::string ReadBack(const std::string& bytes) {
  const std::string name = JoinedPath(TestTempDir("platform_read"), "in.prg");
  WriteFileBytes(name, bytes);
  std::FILE* file = PlatformOpenRead(name.c_str());
  EXPECT_NE(file, nullptr);
  if (file == nullptr) return "";
  std::string text(bytes.size() + 1, '?');
  text.resize(PlatformReadText(file, text.data(), text.size()));
  std::fclose(file);
  return text;
}

TEST(PlatformFiles, ReadTextTakesCrLfAsLfAndKeepsEveryOtherCr) {
  const std::pair<std::string, std::string> cases[] = {
      {"a\r\nb", "a\nb"}, {"\r", "\r"},       {"a\r", "a\r"},       {"\r\r\n", "\n"},
      {"x\ry\r\n\r\n", "x\ry\n\n"}, {"", ""}, {"\n\r\n\r", "\n\n\r"}, {"plain", "plain"},
      // a run of CRs before an LF is the line end; CRs before anything else stay
      {"READ\r\r\nx\r\r\r\n", "READ\nx\n"}, {"a\r\rb\r\n", "a\r\rb\n"}, {"a\r\r", "a\r\r"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(ReadBack(bytes), text) << bytes;
}

// What a sink received, write by write.
struct Received {
  std::vector<std::string> writes;
  static int Sink(void* context, const char* bytes, std::size_t count) {
    static_cast<Received*>(context)->writes.emplace_back(bytes, count);
    return 0;
  }
  std::string All() const {
    std::string all;
    for (const std::string& w : writes) all += w;
    return all;
  }
};

// Every line end goes out as CR LF, in writes that each fill the staging
// but for room for one CR LF (the last one excepted), wherever the line ends
// fall against the staging's size.
TEST(PlatformFiles, WriteCrLfStagesWholeWrites) {
  const std::size_t full = kWriteStagingCapacity;
  const std::string cases[] = {"", "a\nb\n", std::string(full - 2, 'x') + "\n\ny", std::string(full - 1, 'x') + "\nz",
                               std::string(3 * full + 5, 'w'), std::string(full, '\n')};
  for (const std::string& text : cases) {
    Received received;
    EXPECT_EQ(PlatformWriteCrLf(Received::Sink, &received, text.data(), text.size()), 0);
    std::string expected;
    for (char c : text) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(received.All(), expected) << text.size();
    for (std::size_t i = 0; i + 1 < received.writes.size(); ++i) {
      EXPECT_GE(received.writes[i].size(), full - 1) << text.size() << " write " << i;
      EXPECT_LE(received.writes[i].size(), full);
    }
  }
}

TEST(PlatformFiles, TheExecutablesDirectoryHoldsTheTests) {
  char dir[1024];
  ASSERT_EQ(PlatformExecutableDirectory(dir, sizeof dir), 1);
  EXPECT_EQ(PlatformFileKindOf(dir), PLATFORM_DIRECTORY);
  const bool found = PlatformFileKindOf(JoinedPath(dir, "vrkpp_tests").c_str()) == PLATFORM_REGULAR ||
                     PlatformFileKindOf(JoinedPath(dir, "vrkpp_tests.exe").c_str()) == PLATFORM_REGULAR;
  EXPECT_TRUE(found) << dir;
  EXPECT_EQ(PlatformExecutableDirectory(dir, 2), 0);  // does not fit
}

TEST(PlatformNames, JoinedWithOneSeparator) {
  char out[16];
  ASSERT_EQ(PlatformJoinPath(out, sizeof out, "inc", "a.ch"), 1);
  EXPECT_EQ(std::string(out), JoinedPath("inc", "a.ch"));
  ASSERT_EQ(PlatformJoinPath(out, sizeof out, "inc/", "a.ch"), 1);
  EXPECT_STREQ(out, "inc/a.ch");
  ASSERT_EQ(PlatformJoinPath(out, sizeof out, "", "a.ch"), 1);
  EXPECT_STREQ(out, "a.ch");
  EXPECT_EQ(PlatformJoinPath(out, 8, "inc", "a.ch"), 0);  // 9 bytes with the NUL
}

}  // namespace

namespace {

// Each argument reaches the child as it was given, however it is quoted on
// the way, and each child's status comes back with its index.
TEST(PlatformProcesses, ArgumentsArriveWholeAndEachStatusComesBack) {
  if (!PlatformCanStartProcesses()) GTEST_SKIP() << "this system starts no processes";
  const std::string dir = TestTempDir("platform_spawn");
  WriteFileBytes(dir + "/p.prg", "p\n");
  const std::string odd = "--a b\"c\\\"d\\ \\";  // blank, quote, backslashes before a quote and at the end
  const std::string ppo = dir + "/p.ppo";
  const std::string prg = dir + "/p.prg";
  const char* const bad[] = {VRKPP_CLI_PATH, odd.c_str(), nullptr};
  const char* const good[] = {VRKPP_CLI_PATH, "--no-std-header", "-o", ppo.c_str(), prg.c_str(), nullptr};
  std::FILE* errors[2] = {PlatformAnonymousFile(), PlatformAnonymousFile()};
  ASSERT_NE(errors[0], nullptr);
  ASSERT_NE(errors[1], nullptr);
  long ids[2] = {PlatformSpawn(bad, errors[0]), PlatformSpawn(good, errors[1])};
  ASSERT_NE(ids[0], -1);
  ASSERT_NE(ids[1], -1);
  int status[2] = {-1, -1};
  int s = -1;
  const int first = PlatformWaitAny(ids, 2, &s);
  ASSERT_TRUE(first == 0 || first == 1) << first;
  status[first] = s;
  ASSERT_EQ(PlatformWaitAny(&ids[1 - first], 1, &s), 0);  // then the other one alone
  status[1 - first] = s;
  EXPECT_EQ(status[0], 2);
  EXPECT_EQ(status[1], 0);
  std::string text[2];
  for (int i = 0; i < 2; ++i) {
    char buffer[4096];
    std::rewind(errors[i]);
    text[i].resize(PlatformReadText(errors[i], buffer, sizeof buffer));
    std::memcpy(text[i].data(), buffer, text[i].size());
    std::fclose(errors[i]);
  }
  EXPECT_NE(text[0].find("unknown option '" + odd + "'"), std::string::npos) << text[0];
  EXPECT_EQ(text[1], "");
  EXPECT_EQ(ReadFileBytes(ppo), "p\r\n");
}

}  // namespace

namespace {

std::vector<std::string> gRemoved;
void CollectName(const char* name) { gRemoved.push_back(name); }

// What a signal or console interrupt would remove: the names registered and
// not yet kept, however many slots have been used before.
TEST(PlatformSignals, TheRegisteredFilesAreTheOnesRemoved) {
  std::vector<int> slots;
  for (const char* name : {"a.tmp", "b.tmp", "c.tmp"}) slots.push_back(PlatformRemoveOnSignal(name));
  for (int slot : slots) ASSERT_GE(slot, 0);
  PlatformKeepOnSignal(slots[1]);
  gRemoved.clear();
  PlatformRemoveRegisteredFiles(CollectName);
  EXPECT_EQ(gRemoved, (std::vector<std::string>{"a.tmp", "c.tmp"}));
  const int again = PlatformRemoveOnSignal("d.tmp");  // the kept slot is free again
  EXPECT_EQ(again, slots[1]);
  EXPECT_EQ(PlatformRemoveOnSignal(std::string(4096, 'n').c_str()), -1);  // no room for the name
  for (int slot : {slots[0], again, slots[2]}) PlatformKeepOnSignal(slot);
  gRemoved.clear();
  PlatformRemoveRegisteredFiles(CollectName);
  EXPECT_TRUE(gRemoved.empty());
}

}  // namespace
