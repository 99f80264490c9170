// PlatformFindIgnoringCase on a file system that tells letter case apart:
// each part of a name without an exact match is taken from the one entry
// that differs from it only in case.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include "platform/platform.h"
#include "test_support.h"

namespace {

TEST(CaseLookup, EachPartFallsBackToItsOneEntry) {
  const std::string dir = TestTempDir("case_lookup");
  std::filesystem::create_directories(dir + "/Lib/Inc");
  WriteFileBytes(dir + "/Lib/Inc/Defs.CH", "");
  WriteFileBytes(dir + "/Lib/two.ch", "");
  WriteFileBytes(dir + "/Lib/TWO.ch", "");
  const struct {
    std::string name;
    int result;
    std::string found;  // the name found, or the two names for -1
  } cases[] = {
      {dir + "/lib/inc/defs.ch", 1, dir + "/Lib/Inc/Defs.CH"},
      {dir + "\\LIB\\INC\\DEFS.CH", 1, dir + "/Lib/Inc/Defs.CH"},       // "\" separates too
      {dir + "/Lib/Inc/Defs.CH", 0, ""},                                 // exact: nothing to fall back to
      {dir + "/lib/inc/none.ch", 0, ""},
      {dir + "/lib/Two.ch", -1, ""},                                     // two entries: checked below
      {"", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    char out[1024] = "";
    EXPECT_EQ(PlatformFindIgnoringCase(c.name.c_str(), out, sizeof out), c.result);
    if (c.result == 1) {
      EXPECT_EQ(std::string(out), c.found);
    }
    if (c.result == -1) {
      const std::string both = out;
      EXPECT_TRUE(both == dir + "/Lib/two.ch and " + dir + "/Lib/TWO.ch" ||
                  both == dir + "/Lib/TWO.ch and " + dir + "/Lib/two.ch")
          << both;
    }
  }
  // A result that does not fit is not found.
  char small[8];
  EXPECT_EQ(PlatformFindIgnoringCase((dir + "/lib/inc/defs.ch").c_str(), small, sizeof small), 0);
}

}  // namespace
