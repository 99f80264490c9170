// The WebAssembly half of the platform layer, on the module's in-memory
// files under Node.js: what the page's runs do not reach (writing files,
// temporary files, the lock, file identity). Prints "N passed, N failed"
// and exits non-zero on a failure.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "platform/platform.h"

namespace {

// Runs four groups of platform calls and tallies every check in two counters, which decide the
// exit status. A failed check is printed and the run goes on, so one run can report several
// failures. The groups share one file system and depend on their order: TestFiles examines
// /tmp/out.ppo and /tmp/back.txt, which TestWrites leaves behind.
int gPassed = 0;
int gFailed = 0;

void Check(bool ok, const char* what, int line) {
  if (ok) {
    ++gPassed;
    return;
  }
  ++gFailed;
  std::printf("FAILED line %d: %s\n", line, what);
}
// A macro, because #condition needs the source text and __LINE__ must be that of the call; inside
// Check it would be the same for every failure.
#define CHECK(condition) Check((condition), #condition, __LINE__)

// Opens in binary so that CR LF pairs reach the comparison unchanged. A file that can't be opened
// gives "<missing>", which keeps it distinct from an empty one.
std::string ReadAll(const char* name) {
  std::string text;
  std::FILE* file = std::fopen(name, "rb");
  if (file == nullptr) return "<missing>";
  char buffer[256];
  // A short read doesn't end the loop, only a read of 0 does: 600 bytes arrive as 256, 256 and 88.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  std::fclose(file);
  return text;
}

void TestWrites() {
  CHECK(PlatformWriteText("/w/out.ppo", "a\nb\n", 4) == 0);  // no directory /w yet
  CHECK(PlatformWriteText("/tmp/out.ppo", "a\nb\n", 4) == 1);
  CHECK(ReadAll("/tmp/out.ppo") == "a\r\nb\r\n");
  // The 3 new bytes replace 6 old ones, so a write that didn't truncate would leave "b\r\n" at the
  // end. The lone \n must also stay as it is, unlike in the text write above.
  CHECK(PlatformWriteFile("/tmp/out.ppo", "x\ny", 3) == 1);
  CHECK(ReadAll("/tmp/out.ppo") == "x\ny");
  // "\" separates directories as "/" does.
  CHECK(PlatformWriteFile("\\tmp\\back.txt", "z", 1) == 1);
  CHECK(ReadAll("/tmp/back.txt") == "z");
  // A failed write names the reason and leaves no temporary file behind.
  char reason[128] = "";
  CHECK(PlatformWriteFile("/nowhere/out.ppo", "x", 1, reason, sizeof reason) == 0);
  CHECK(std::strlen(reason) > 0);
  CHECK(PlatformFileKindOf("/nowhere/out.ppo.vrkpp-0") == PLATFORM_MISSING);
  CHECK(PlatformFileKindOf("/tmp/out.ppo.vrkpp-0") == PLATFORM_MISSING);
}

void TestTemporaryFiles() {
  char first[256];
  char second[256];
  CHECK(PlatformWriteTempFile("abc", 3, ".prg", first, sizeof first) == 1);
  CHECK(PlatformWriteTempFile("", 0, ".prg", second, sizeof second) == 1);
  CHECK(std::strcmp(first, second) != 0);
  CHECK(ReadAll(first) == "abc");
  // Also shows that the file exists, since a missing one would read as "<missing>".
  CHECK(ReadAll(second).empty());
  const std::size_t n = std::strlen(first);
  // The length test comes first so that first + n - 4 can't point before the buffer.
  CHECK(n > 4 && std::strcmp(first + n - 4, ".prg") == 0);
  // Room for three characters and the terminator: even ".prg" alone doesn't fit, so the call has
  // to report failure.
  char tiny[4];
  CHECK(PlatformWriteTempFile("", 0, ".prg", tiny, sizeof tiny) == 0);
}

void TestFiles() {
  CHECK(PlatformFileKindOf("/tmp") == PLATFORM_DIRECTORY);
  CHECK(PlatformFileKindOf("/tmp/out.ppo") == PLATFORM_REGULAR);
  CHECK(PlatformFileKindOf("/dev/null") == PLATFORM_OTHER);
  CHECK(PlatformFileKindOf("/no/such") == PLATFORM_MISSING);
  CHECK(PlatformFileExists("/tmp") == 1 && PlatformFileExists("/no/such") == 0);
  char reason[128] = "";
  CHECK(PlatformOpenRead("/tmp", reason, sizeof reason) == nullptr);
  CHECK(std::strcmp(reason, "it is a directory") == 0);
  CHECK(PlatformOpenRead("/dev/null", reason, sizeof reason) == nullptr);
  CHECK(std::strcmp(reason, "it is not a regular file") == 0);
  CHECK(PlatformOpenRead("/no/such", reason, sizeof reason) == nullptr);
  CHECK(std::strlen(reason) > 0);
  std::string tooLong(5000, 'a');
  CHECK(PlatformOpenRead(tooLong.c_str()) == nullptr);
  // The spellings differ but lead to one file, so comparing the path strings would not be enough.
  CHECK(PlatformSameFile("/tmp/out.ppo", "/tmp/../tmp/out.ppo") == 1);
  CHECK(PlatformSameFile("/tmp/out.ppo", "\\tmp\\out.ppo") == 1);
  CHECK(PlatformSameFile("/tmp/out.ppo", "/tmp/back.txt") == 0);
  CHECK(PlatformSameFile("/tmp/out.ppo", "/no/such") == 0);
  // Only a regular file is removed: a directory and a device stay.
  CHECK(PlatformWriteFile("/tmp/gone.txt", "x", 1) == 1);
  CHECK(PlatformRemoveRegularFile("/tmp/gone.txt") == 1 && PlatformFileExists("/tmp/gone.txt") == 0);
  CHECK(PlatformRemoveRegularFile("/tmp") == 0 && PlatformFileKindOf("/tmp") == PLATFORM_DIRECTORY);
  CHECK(PlatformRemoveRegularFile("/dev/null") == 0 && PlatformFileKindOf("/dev/null") == PLATFORM_OTHER);
  CHECK(PlatformRemoveRegularFile("/no/such") == 0);
}

void TestLockAndTheRest() {
  PlatformLock* lock = PlatformLockCreateHeld();
  CHECK(lock != nullptr);
  // The wait has to return 0 instead of blocking: no other thread could release the lock, and the
  // test would hang.
  CHECK(PlatformLockWait(lock) == 0);  // the only thread holds it already
  PlatformLockRelease(lock);
  // This wait takes the lock again, hence the second release before closing.
  CHECK(PlatformLockWait(lock) == 1);
  PlatformLockRelease(lock);
  PlatformLockClose(lock);
  CHECK(PlatformLockWait(nullptr) == 0);

  CHECK(!kPlatformLoadsLibraries);
  CHECK(PlatformLoadLibrary("libc.so.6") == nullptr);
  CHECK(PlatformCanStartProcesses() == 0);
  const char* argv[] = {"vrkpp", nullptr};
  CHECK(PlatformSpawn(argv, nullptr) == -1);
  CHECK(PlatformCommandOpen("echo hi") == nullptr);
  char dir[256];
  CHECK(PlatformExecutableDirectory(dir, sizeof dir) == 0);
  CHECK(PlatformIsTerminal(stdout) == 0);
  CHECK(PlatformLargePageSize() == 0);
  // Reading back through getenv shows that the change reached the C library's environment; a null
  // value removes the variable.
  CHECK(PlatformSetEnvironment("VRKPP_PROBE", "1") == 1 && std::getenv("VRKPP_PROBE") != nullptr);
  CHECK(PlatformSetEnvironment("VRKPP_PROBE", nullptr) == 1 && std::getenv("VRKPP_PROBE") == nullptr);
}

}  // namespace

int main() {
  TestWrites();
  TestTemporaryFiles();
  TestFiles();
  TestLockAndTheRest();
  std::printf("%d passed, %d failed\n", gPassed, gFailed);
  return gFailed == 0 ? 0 : 1;
}
