// The command-line host, run as a program: its modes, output targets and
// exit statuses. It goes through libvrkpp.so, so this also shows the
// shared library at work.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>
#include <filesystem>
#include <string>
#include "cli/cli_setup.h"
#include "cli/cli_report.h"
#include "test_support.h"
#include "vrkpp/vrkpp_version.h"

namespace {

struct RunResult {
  int status;
  std::string out;
};

// Runs the host with `args` in `dir` (see RunProgramIn).
RunResult RunCli(const std::string& dir, const std::string& args) {
  // The text must start empty because RunProgramIn appends to it.
  RunResult r{-1, ""};
  r.status = RunProgramIn(dir, VRKPP_CLI_PATH, args, &r.out);
  return r;
}

// Status 1 stands for an error found while processing a source; status 2 for a command that cannot
// be carried out as given, such as a missing input, an unknown option or no input at all.
TEST(Cli, ExitStatuses) {
  std::string dir = TestTempDir("cli_status");
  WriteFileBytes(dir + "/ok.prg", "x := 1\n");
  WriteFileBytes(dir + "/bad.prg", "#include \"none.ch\"\n");
  EXPECT_EQ(RunCli(dir, "--no-std-header ok.prg").status, 0);
  EXPECT_EQ(ReadFileBytes(dir + "/ok.ppo"), "x := 1\r\n");
  EXPECT_EQ(RunCli(dir, "--no-std-header bad.prg").status, 1);
  // Each run overwrites err.txt, so it has to be read before the next RunCli.
  EXPECT_NE(ReadTextFile(dir + "/err.txt").find("bad.prg:1: error: cannot find include file 'none.ch' [PP507]"),
            std::string::npos);
  EXPECT_EQ(RunCli(dir, "--no-std-header missing.prg").status, 2);
  EXPECT_EQ(RunCli(dir, "--bogus ok.prg").status, 2);
  EXPECT_EQ(RunCli(dir, "").status, 2);
  // Processing bad.prg would give 1, so 2 shows that the single -o target for two inputs is
  // refused first.
  EXPECT_EQ(RunCli(dir, "-o out.ppo ok.prg bad.prg").status, 2);
}

TEST(Cli, OutputToStandardOutput) {
  std::string dir = TestTempDir("cli_stdout");
  WriteFileBytes(dir + "/p.prg", "a\n\nb\n");
  RunResult r = RunCli(dir, "--no-std-header -q -o - p.prg");
  EXPECT_EQ(r.status, 0);
  // The blank line survives, and the line ends compare as LF here, whereas the .ppo files are
  // checked byte for byte with CR LF.
  EXPECT_EQ(r.out, "a\n\nb\n");
}

TEST(Cli, StandardHeaderIsFoundByDefault) {
  std::string dir = TestTempDir("cli_std");
  WriteFileBytes(dir + "/p.prg", "a\n");
  RunResult r = RunCli(dir, "-o - p.prg");
  EXPECT_EQ(r.status, 0);
  // rfind with position 0 can match only at the start, so this checks that the output begins with
  // the #line marker.
  EXPECT_EQ(r.out.rfind("#line 1 \"", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("@\"STD.CH\" "), std::string::npos) << r.out;
}

TEST(Cli, StandAloneAndLineModes) {
  std::string dir = TestTempDir("cli_standalone");
  WriteFileBytes(dir + "/p.prg", "a\n");
  WriteFileBytes(dir + "/bad.prg", "#include \"none.ch\"\n");
  EXPECT_EQ(RunCli(dir, "--standalone p.prg").status, 0);
  EXPECT_EQ(ReadFileBytes(dir + "/p.ppo"), "a\r\n");
  EXPECT_EQ(RunCli(dir, "--standalone bad.prg").status, 1);
  EXPECT_NE(ReadTextFile(dir + "/err.txt").find("stopped by error PP507"), std::string::npos);
  EXPECT_EQ(RunCli(dir, "--standalone none.prg").status, 2);
  // The argument itself is the source here; no input file is named, and the result goes to
  // standard output.
  RunResult line = RunCli(dir, "--line \"x := 1\"");
  EXPECT_EQ(line.status, 0);
  EXPECT_EQ(line.out, "x := 1\n");
}

TEST(Cli, StandAloneStopsNameWhatTheyKnowAndNeverAnEmptyName) {
  std::string dir = TestTempDir("cli_standalone_names");
  WriteFileBytes(dir + "/p.prg", "a\n");
  WriteFileBytes(dir + "/bad.prg", "#include \"none.ch\"\n");
  EXPECT_EQ(RunCli(dir, "--standalone -o no/dir/p.ppo p.prg").status, 1);
  std::string err = ReadTextFile(dir + "/err.txt");
  // The message the library noted for the stop, the system's reason in
  // parentheses, and where the stop came.
  EXPECT_NE(err.find("p.prg: stopped by error PP524 at p.prg: cannot write output file 'no/dir/p.ppo' ("),
            std::string::npos)
      << err;
  EXPECT_EQ(err.find("'no/dir/p.ppo' ()"), std::string::npos) << err;
  EXPECT_EQ(RunCli(dir, "--standalone bad.prg").status, 1);
  err = ReadTextFile(dir + "/err.txt");
  EXPECT_NE(err.find("bad.prg: stopped by error PP507 at bad.prg:1: cannot find include file 'none.ch'\n"),
            std::string::npos)
      << err;
  EXPECT_EQ(err.find("''"), std::string::npos) << err;
  // A stopped call leaves no output behind, not even an old one.
  WriteFileBytes(dir + "/bad.ppo", "stale\n");
  EXPECT_EQ(RunCli(dir, "--standalone bad.prg").status, 1);
  EXPECT_FALSE(std::filesystem::exists(dir + "/bad.ppo"));
}

// Every line of `text` is a JSON object on its own: no empty line, each
// starts with "{" and ends with "}".
void ExpectJsonLines(const std::string& text) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    ASSERT_NE(end, std::string::npos) << text;
    const std::string line = text.substr(at, end - at);
    ASSERT_FALSE(line.empty()) << "an empty line in:\n" << text;
    EXPECT_EQ(line.front(), '{') << line;
    EXPECT_EQ(line.back(), '}') << line;
    at = end + 1;
  }
}

// Machine-read reports are UTF-8, a byte of another encoding read as
// Latin-1, and JSON lines hold nothing but their objects, also around a
// fatal error while the output goes to standard output.
TEST(Cli, JsonAndSarifReportsAreUtf8LinesOfObjects) {
  std::string dir = TestTempDir("cli_json_utf8");
  WriteFileBytes(dir + "/latin.prg", "#define \xE9t\xE9 1\n#define caf\xC3\xA9 2\n");
  WriteFileBytes(dir + "/fatal.prg", "x := 1\ny := \x03\n");
  EXPECT_EQ(RunCli(dir, "--no-std-header --diagnostics-format=json -o - latin.prg").status, 1);
  std::string err = ReadTextFile(dir + "/err.txt");
  EXPECT_EQ(CliUtf8(err), err) << "not UTF-8: " << err;
  EXPECT_NE(err.find("\"message\":\"'\xC3\xA9' is not an identifier\""), std::string::npos) << err;
  ExpectJsonLines(err);
  EXPECT_EQ(RunCli(dir, "--no-std-header --diagnostics-format=json -o - fatal.prg").status, 1);
  err = ReadTextFile(dir + "/err.txt");
  EXPECT_NE(err.find("\"line\":2,\"severity\":\"error\",\"code\":\"PP514\""), std::string::npos) << err;
  ExpectJsonLines(err);
  EXPECT_EQ(RunCli(dir, "--no-std-header --diagnostics-format=sarif -o - latin.prg").status, 1);
  err = ReadTextFile(dir + "/err.txt");
  EXPECT_EQ(CliUtf8(err), err) << "not UTF-8: " << err;
  EXPECT_EQ(err.front(), '{') << err;
  EXPECT_NE(err.find("\"text\":\"'\xC3\xA9' is not an identifier\""), std::string::npos) << err;
}

TEST(Cli, Utf8KeepsUtf8AndReadsEveryOtherByteAsLatin1) {
  struct Row {
    const char* in;
    const char* out;
  };
  const Row rows[] = {
      {"plain", "plain"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},  // 2, 3, 4 bytes
      {"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},               // Latin-1 bytes
      {"\xFF\x80", "\xC3\xBF\xC2\x80"},                 // no lead byte, a stray continuation
      {"\xC0\x80", "\xC3\x80\xC2\x80"},                 // an overlong NUL
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},    // a surrogate
      {"\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},  // past U+10FFFF
      {"a\xE2\x82", "a\xC3\xA2\xC2\x82"},                // cut short at the end
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.in);
    EXPECT_EQ(CliUtf8(r.in), r.out);
    EXPECT_EQ(CliUtf8(r.out), r.out);  // what it gives is UTF-8
  }
}

// A text too long for its buffer is reported at the line the file had
// reached, in both families.
TEST(Cli, ATextTooLongCarriesItsLine) {
  std::string dir = TestTempDir("cli_overflow_line");
  WriteFileBytes(dir + "/long.prg", "x := 1\n\ny := \"" + std::string(30000, 'a') + "\"\n");
  EXPECT_EQ(RunCli(dir, "--no-std-header long.prg").status, 1);
  EXPECT_NE(ReadTextFile(dir + "/err.txt").find("long.prg:3: error: "), std::string::npos)
      << ReadTextFile(dir + "/err.txt");
  EXPECT_EQ(RunCli(dir, "--standalone long.prg").status, 1);
  EXPECT_NE(ReadTextFile(dir + "/err.txt").find("long.prg: stopped by error PP523 at long.prg:3: "), std::string::npos)
      << ReadTextFile(dir + "/err.txt");
}

// `#pragma PPPLUGIN` of the test library, then a line its hook rewrites.
std::string PluginSource(const std::string& word) {
  // Forward slashes keep Windows backslashes out of the quoted path inside the source.
  std::string library = std::filesystem::path(VRKPP_TEST_PLUGIN_PATH).generic_string();
  return "#pragma PPPLUGIN(\"" + library + "\", \"TestPluginHook\")\nREWRITE " + word + "\n";
}

TEST(Cli, PluginsLoadOnlyWhenAllowedAndEachForItsOwnFile) {
  std::string dir = TestTempDir("cli_plugins");
  WriteFileBytes(dir + "/a.prg", PluginSource("a"));
  WriteFileBytes(dir + "/b.prg", "REWRITE b\n");
  EXPECT_EQ(RunCli(dir, "--no-std-header a.prg b.prg").status, 1);
  std::string err = ReadFileBytes(dir + "/err.txt");
  EXPECT_NE(err.find("PP258"), std::string::npos) << err;
  EXPECT_NE(err.find("--allow-plugins"), std::string::npos) << err;

  // The order of the files matters: b.prg holds a line the hook would rewrite and runs after
  // a.prg, so its unchanged text shows that the hook did not carry over.
  EXPECT_EQ(RunCli(dir, "--no-std-header --allow-plugins a.prg b.prg").status, 0);
  EXPECT_EQ(ReadFileBytes(dir + "/a.ppo"), "\r\nrewritten a\r\n");
  EXPECT_EQ(ReadFileBytes(dir + "/b.ppo"), "REWRITE b\r\n");  // the hook ended with a.prg

  WriteFileBytes(dir + "/h.ch", PluginSource("h"));
  EXPECT_EQ(RunCli(dir, "--standalone --header h.ch b.prg").status, 0);
  EXPECT_EQ(ReadFileBytes(dir + "/b.ppo"), "REWRITE b\r\n");  // the header cannot load one either
  EXPECT_NE(ReadFileBytes(dir + "/err.txt").find("PP258"), std::string::npos);
  EXPECT_EQ(RunCli(dir, "--standalone --allow-plugins a.prg b.prg").status, 0);
  EXPECT_EQ(ReadFileBytes(dir + "/a.ppo"), "\r\nrewritten a\r\n");
  EXPECT_EQ(ReadFileBytes(dir + "/b.ppo"), "REWRITE b\r\n");
}

// Colour: --color decides when given; else a NO_COLOR that is not empty
// turns it off; else a terminal has it. The other formats never do.
TEST(Cli, ColourChoice) {
  const struct {
    const char* args;
    const char* noColour;
    bool terminal;
    bool colour;
  } cases[] = {
      {"", nullptr, true, true},         {"", nullptr, false, false},   {"", "", true, true},
      {"", "1", true, false},            {"--color", "1", false, true}, {"--color=always", "1", false, true},
      {"--color=auto", "1", true, true}, {"--color=never", nullptr, true, false},
      {"--color --diagnostics-format=json", nullptr, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.args) + " NO_COLOR=" + (c.noColour != nullptr ? c.noColour : "(unset)"));
    std::vector<std::string> words = {"vrkpp"};
    for (std::size_t at = 0; at < std::strlen(c.args);) {
      std::size_t end = std::string(c.args).find(' ', at);
      if (end == std::string::npos) end = std::strlen(c.args);
      words.push_back(std::string(c.args).substr(at, end - at));
      at = end + 1;
    }
    words.push_back("ok.prg");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    CliOptions o;
    ASSERT_EQ(CliParseArguments(static_cast<int>(argv.size()), argv.data(), o), -1);
    EXPECT_EQ(CliUseColour(o, c.noColour, c.terminal), c.colour);
  }
}

// --explain FILE[:LINE[-LINE]]: only a last ":" followed by digits (and
// "-" and digits) to the end names lines; every other ":" is the file's.
TEST(Cli, ExplainTargetNamesTheFileAndItsLines) {
  struct Case {
    const char* value;
    int status;  // -1: goes on
    const char* file;
    int first, last;  // 1 and 0: the whole file
  };
  const Case cases[] = {
      {"main.prg", -1, "main.prg", 1, 0},
      {"main.prg:4", -1, "main.prg", 4, 4},
      {"main.prg:4-9", -1, "main.prg", 4, 9},
      {"C:/src/main.prg:12", -1, "C:/src/main.prg", 12, 12},
      {"a:b.prg", -1, "a:b.prg", 1, 0},
      {"main.prg:", -1, "main.prg:", 1, 0},
      {"main.prg:4-", -1, "main.prg:4-", 1, 0},
      {"main.prg:-4", -1, "main.prg:-4", 1, 0},
      {"main.prg:4x", -1, "main.prg:4x", 1, 0},
      {"main.prg:4:5", -1, "main.prg:4", 5, 5},
      {"main.prg:0", 2, "main.prg", 0, 0},
      {"main.prg:9-4", 2, "main.prg", 9, 4},
      {"main.prg:99999999999", 2, "main.prg", 0, 0},
      {"main.prg:1-99999999999", 2, "main.prg", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::string words[] = {"vrkpp", "--explain", c.value};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    CliOptions o;
    testing::internal::CaptureStderr();
    const int status = CliParseArguments(static_cast<int>(argv.size()), argv.data(), o);
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.status) << error;
    EXPECT_EQ(o.explainFile, c.file);
    if (c.status == -1) {
      EXPECT_EQ(o.explainFirst, c.first);
      EXPECT_EQ(o.explainLast, c.last);
    } else {
      EXPECT_NE(error.find("--explain"), std::string::npos) << error;
    }
  }
}

// The README's first example: its program, run as the README says, prints
// exactly the output the README shows.
TEST(Cli, ReadmeExample) {
  const std::string readme = ReadFileBytes(std::string(VRKPP_STD_DIR) + "/../README.md");
  auto block = [&readme](const std::string& kind) {
    std::size_t start = readme.find("```" + kind + "\n");
    if (start == std::string::npos) return std::string();
    start += kind.size() + 4;
    std::size_t end = readme.find("```\n", start);
    return end == std::string::npos ? std::string() : readme.substr(start, end - start);
  };
  const std::string program = block("prg");
  const std::string shown = block("ppo");
  ASSERT_FALSE(program.empty());
  ASSERT_FALSE(shown.empty());
  ASSERT_NE(readme.find("`vrkpp -o - greet.prg` prints"), std::string::npos);
  std::string dir = TestTempDir("cli_readme");
  WriteFileBytes(dir + "/greet.prg", program);
  RunResult r = RunCli(dir, "-o - greet.prg");
  EXPECT_EQ(r.status, 0) << ReadTextFile(dir + "/err.txt");
  EXPECT_EQ(r.out, shown) << Visible(r.out);
}

TEST(Cli, HelpAndVersion) {
  std::string dir = TestTempDir("cli_help");
  RunResult help = RunCli(dir, "--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: vrkpp"), std::string::npos);
  RunResult version = RunCli(dir, "--version");
  // The version as the project writes it everywhere (the SARIF log too).
  EXPECT_EQ(version.out, "vrkpp " VRKPP_VERSION_STRING "\n");
}

}  // namespace
