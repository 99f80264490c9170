/*
 * Finds case directories, runs the command-line host on one of them inside the test process, and
 * compares what came out with the files kept beside the input. RunGoldenCase turns the host's JSON
 * reports and its output into a GoldenRun in the same form as the expected files, so
 * ExpectGoldenRun can compare plain text. The expected.diag file steers both halves: an error in
 * it decides where the run's output is taken from and which exit status is right. A run changes
 * the environment, the working directory and the captured streams, which belong to the whole
 * process, so two runs must not overlap.
 */
#include "golden_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include "cli/cli.h"
#include "directives/collect.h"
#include "platform/platform.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Splits the text on whitespace with no quoting, so one argument cannot contain a space. The
// default applies to empty text only: a file holding just a newline gives no arguments at all, and
// the standard header is then not switched off.
std::vector<std::string> CaseArguments(const fs::path& dir) {
  std::vector<std::string> args;
  std::string text = ReadFileBytes((dir / "args").string());
  if (text.empty()) return {"--no-std-header"};
  std::istringstream words(text);
  for (std::string w; words >> w;) args.push_back(w);
  return args;
}

}  // namespace

std::vector<std::string> GoldenCases() { return CaseDirectories(VRKPP_GOLDEN_DIR); }

std::string CaseTestName(const std::string& name) {
  std::string out = name;
  for (char& c : out)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return out;
}

std::vector<std::string> CaseDirectories(const std::string& root) {
  std::vector<std::string> cases;
  for (const auto& entry : fs::directory_iterator(root))
    if (entry.is_directory() && fs::exists(entry.path() / "main.prg")) cases.push_back(entry.path().filename().string());
  // The order of a directory iterator is unspecified; sorting keeps the list of cases the same on
  // every machine.
  std::sort(cases.begin(), cases.end());
  return cases;
}

namespace {

// The value of the JSON string field `key` in the object `line`, unescaped
// (the host's JSON diagnostics escape quotes, backslashes and control
// characters only).
std::string JsonField(const std::string& line, const std::string& key) {
  // A textual search, which needs the colon directly after the key. It cannot match inside a
  // message, because quotes there are escaped and the closing quote of the key would have a
  // backslash before it.
  std::size_t at = line.find("\"" + key + "\":");
  if (at == std::string::npos) return "";
  // Skips the two quotes and the colon as well: for "code" that is 4 + 3 = 7 characters, which
  // leaves `at` on the first character of the value.
  at += key.size() + 3;
  if (at >= line.size() || line[at] != '"') {  // a number
    std::size_t end = line.find_first_of(",}", at);
    return line.substr(at, end - at);
  }
  std::string out;
  for (std::size_t i = at + 1; i < line.size() && line[i] != '"'; ++i) {
    if (line[i] != '\\') {
      out += line[i];
      continue;
    }
    char c = line[++i];
    if (c == 'u') {
      out += static_cast<char>(std::stoi(line.substr(i + 1, 4), nullptr, 16));
      i += 4;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

bool GoldenCaseFails(const std::string& name) {
  return ReadFileBytes((fs::path(VRKPP_GOLDEN_DIR) / name / "expected.diag").string()).find(": error ") !=
         std::string::npos;
}

GoldenRun RunGoldenCase(const std::string& name, const std::string& outPath) {
  const fs::path dir = fs::path(VRKPP_GOLDEN_DIR) / name;
  PlatformSetEnvironment("INCLUDE", nullptr);
  CollectResetForTests();  // collected texts live for the process; each case starts without

  // A failed run writes no file, so a case with errors takes its output
  // from standard output. The diagnostics are read in the host's JSON form,
  // which keeps each message exactly.
  const bool fails = GoldenCaseFails(name);
  std::vector<std::string> args = {"vrkpp", "-q", "--diagnostics-format=json"};
  for (const std::string& a : CaseArguments(dir)) args.push_back(a);
  args.insert(args.end(), {"-o", fails ? "-" : outPath, "main.prg"});
  // The pointers lead into the strings of `args`, so they are taken only once the list is
  // complete: a later insertion could move the strings and leave the pointers dangling.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());

  GoldenRun run;
  std::string written;
  {
    // The host opens "main.prg" relative to the case directory. `outPath` is used inside this
    // block and read again after it, so it should be absolute to name the same file both times.
    ScopedWorkingDirectory cwd(dir.string());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    run.status = VrkppMain(static_cast<int>(argv.size()), argv.data());
    written = testing::internal::GetCapturedStderr();
    run.printed = testing::internal::GetCapturedStdout();
  }
  std::istringstream lines(written);
  for (std::string line; std::getline(lines, line);) {
    const std::string code = JsonField(line, "code");
    if (code.empty()) {  // not a report of the library: kept whole, so that it shows
      run.diagnostics += line + "\n";
      continue;
    }
    const std::string file = JsonField(line, "file");
    const std::string where = JsonField(line, "line");
    run.diagnostics += (file.empty() ? "vrkpp" : file) + (where == "0" ? "" : ":" + where) + ": " +
                       JsonField(line, "severity") + " " + code + "\n";
    run.messages += JsonField(line, "message") + "\n";
  }
  if (fails) {
    // Standard output carries bare LF here, while the expected text has CR LF. Adding the CR lets
    // both kinds of run share one comparison.
    for (char c : run.printed) {
      if (c == '\n') run.ppo += '\r';
      run.ppo += c;
    }
    run.printed.clear();
  } else {
    run.ppo = ReadFileBytes(outPath);
  }
  return run;
}

namespace {

// The expected bytes of the written file: every LF preceded by CR.
std::string WithCrLf(const std::string& text) {
  // "a\nb\n" becomes "a\r\nb\r\n". A CR already present is kept and gets a second one beside it,
  // so the stored main.ppo must use LF alone.
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

void ExpectGoldenRun(const std::string& name, const GoldenRun& run) {
  const fs::path dir = fs::path(VRKPP_GOLDEN_DIR) / name;
  const std::string expectedDiag = ReadFileBytes((dir / "expected.diag").string());
  EXPECT_EQ(run.diagnostics, expectedDiag);
  EXPECT_EQ(run.status, expectedDiag.find(": error ") == std::string::npos ? 0 : 1);
  if (fs::exists(dir / "expected.stdout")) {
    EXPECT_EQ(run.printed, ReadFileBytes((dir / "expected.stdout").string()));
  }
  const std::string expected = MarkersJoinedWith(WithCrLf(ReadFileBytes((dir / "main.ppo").string())),
                                                 CaseIncludeDirectories(name), '/', kPlatformDirSeparator);
  EXPECT_EQ(run.ppo, expected) << "actual:\n" << Visible(run.ppo) << "\nexpected:\n" << Visible(expected);
}

std::vector<std::string> CaseIncludeDirectories(const std::string& name) {
  const std::vector<std::string> args = CaseArguments(fs::path(VRKPP_GOLDEN_DIR) / name);
  std::vector<std::string> dirs;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Accepts both "-I inc" and "-Iinc". The first form also consumes the next argument, so a
    // directory name is not examined as an option; a lone "-I" at the end adds nothing.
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
        // Only the separator after the directory changes: with "inc" and "sub/a.ch",
        // "inc/sub/a.ch" becomes "inc\sub/a.ch". One character replaces another, so the positions
        // found so far stay valid.
        out[resolved + dir.size()] = to;
        break;
      }
    }
  }
  return out;
}
