// A plug-in for the tests. Its hook rewrites a line that begins with
// "REWRITE " (result 1), drops the word of a line that begins with "STRIP "
// (result 1) or, answering with a pointer into the line itself, "DROP "
// (result 1), takes over a line that begins with "TAKE " (result 2) and
// leaves every other line; a second hook takes over every line. Both count
// the lines they are offered.
#include <cstdio>
#include <cstring>

#if defined(_WIN32)
#  define TEST_PLUGIN_EXPORT extern "C" __declspec(dllexport)
#else
#  define TEST_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
#endif

TEST_PLUGIN_EXPORT int TestPluginHook(char* line, char** result);
TEST_PLUGIN_EXPORT int TestPluginTakeAll(char* line, char** result);
TEST_PLUGIN_EXPORT int TestPluginCalls();

namespace {

char Answer[20480 + 64];  // a statement line and a prefix
int Calls = 0;

int Reply(char** result, int code, const char* prefix, const char* text) {
  std::snprintf(Answer, sizeof Answer, "%s%s", prefix, text);
  *result = Answer;
  return code;
}

}  // namespace

TEST_PLUGIN_EXPORT int TestPluginHook(char* line, char** result) {
  ++Calls;
  if (std::strncmp(line, "REWRITE ", 8) == 0) return Reply(result, 1, "rewritten ", line + 8);
  if (std::strncmp(line, "STRIP ", 6) == 0) return Reply(result, 1, "", line + 6);
  if (std::strncmp(line, "DROP ", 5) == 0) {
    *result = line + 5;
    return 1;
  }
  if (std::strncmp(line, "TAKE ", 5) == 0) return Reply(result, 2, "taken ", line + 5);
  return 0;
}

TEST_PLUGIN_EXPORT int TestPluginTakeAll(char* line, char** result) {
  ++Calls;
  return Reply(result, 2, "all:", line);
}

// Lines offered to either hook since the library was loaded.
TEST_PLUGIN_EXPORT int TestPluginCalls() { return Calls; }
