#include "golden_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include "cli/cli.h"
#include "directives/collect.h"
#include "platform/platform.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> CaseArguments(const fs::path& dir) {
  std::vector<std::string> args;
  std::string text = ReadFileBytes((dir / "args").string());
  if (text.empty()) return {"--no-std-header"};
  std::istringstream words(text);
  for (std::string w; words >> w;) args.push_back(w);
  return args;
}

}  // namespace

std::vector<std::string> GoldenCases() {
  std::vector<std::string> cases;
  for (const auto& entry : fs::directory_iterator(VRKPP_GOLDEN_DIR))
    if (entry.is_directory() && fs::exists(entry.path() / "main.prg")) cases.push_back(entry.path().filename().string());
  std::sort(cases.begin(), cases.end());
  return cases;
}

GoldenRun RunGoldenCase(const std::string& name, const std::string& outPath) {
  const fs::path dir = fs::path(VRKPP_GOLDEN_DIR) / name;
  PlatformSetEnvironment("INCLUDE", nullptr);
  CollectResetForTests();  // collected texts live for the process; each case starts without

  std::vector<std::string> args = {"vrkpp", "-q"};
  for (const std::string& a : CaseArguments(dir)) args.push_back(a);
  args.insert(args.end(), {"-o", outPath, "main.prg"});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());

  GoldenRun run;
  DiagnosticCapture diagnostics;
  {
    ScopedWorkingDirectory cwd(dir.string());
    testing::internal::CaptureStdout();
    run.status = VrkppMain(static_cast<int>(argv.size()), argv.data());
    run.printed = testing::internal::GetCapturedStdout();
  }
  run.diagnostics = diagnostics.Lines();
  for (const std::string& m : diagnostics.messages) run.messages += m + "\n";
  run.ppo = ReadFileBytes(outPath);
  return run;
}

std::string MarkersJoinedWith(const std::string& text, char from, char to) {
  static const std::string kOpening = "#line 1 \"";
  std::string out = text;
  for (std::size_t at = out.find(kOpening); at != std::string::npos; at = out.find(kOpening, at + 1)) {
    const std::size_t resolved = at + kOpening.size();
    const std::size_t resolvedEnd = out.find('"', resolved);
    if (resolvedEnd == std::string::npos || out.compare(resolvedEnd, 2, "\"@") != 0) continue;
    const std::size_t written = resolvedEnd + 3;
    const std::size_t writtenEnd = out.find('"', written);
    if (writtenEnd == std::string::npos) continue;
    const std::size_t writtenLength = writtenEnd - written;
    if (resolvedEnd - resolved <= writtenLength) continue;  // found as written: nothing joined
    const std::size_t joint = resolvedEnd - writtenLength - 1;
    if (out[joint] == from && out.compare(joint + 1, writtenLength, out, written, writtenLength) == 0) out[joint] = to;
  }
  return out;
}
