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

std::vector<std::string> CaseIncludeDirectories(const std::string& name) {
  const std::vector<std::string> args = CaseArguments(fs::path(VRKPP_GOLDEN_DIR) / name);
  std::vector<std::string> dirs;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-I" && i + 1 < args.size())
      dirs.push_back(args[++i]);
    else if (args[i].rfind("-I", 0) == 0 && args[i].size() > 2)
      dirs.push_back(args[i].substr(2));
  }
  return dirs;
}

std::string MarkersJoinedWith(const std::string& text, const std::vector<std::string>& dirs, char from, char to) {
  static const std::string kOpening = "#line 1 \"";
  std::string out = text;
  for (std::size_t at = out.find(kOpening); at != std::string::npos; at = out.find(kOpening, at + 1)) {
    const std::size_t resolved = at + kOpening.size();
    const std::size_t resolvedEnd = out.find('"', resolved);
    if (resolvedEnd == std::string::npos || out.compare(resolvedEnd, 2, "\"@") != 0) continue;
    const std::size_t writtenEnd = out.find('"', resolvedEnd + 3);
    if (writtenEnd == std::string::npos) continue;
    const std::string written = out.substr(resolvedEnd + 3, writtenEnd - resolvedEnd - 3);
    for (const std::string& dir : dirs) {
      if (dir.empty() || dir.back() == '/' || dir.back() == '\\') continue;  // joined without a separator
      if (out.compare(resolved, resolvedEnd - resolved, dir + from + written) == 0) {
        out[resolved + dir.size()] = to;
        break;
      }
    }
  }
  return out;
}
