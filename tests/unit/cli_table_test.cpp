// The command line as users and build tools meet it, run as a program: a
// table of argument lists, each with the exit status, standard output and
// diagnostics it must give, over a few small sources.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>
#include "test_support.h"
#include "vrkpp/vrkpp_version.h"

namespace {

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

struct CliCase {
  const char* args;
  int status;
  const char* out;    // standard output exactly, or nullptr for "anything"
  const char* err;    // a text standard error must hold ("" for nothing at all)
};

// The sources every case sees.
void WriteSources(const std::string& dir) {
  WriteFileBytes(dir + "/ok.prg", "? VALUE\n");
  WriteFileBytes(dir + "/bad.prg", "#include \"none.ch\"\n");
  WriteFileBytes(dir + "/warn.prg", "#define A 1\n#define A 2\n? A\n");
  WriteFileBytes(dir + "/nested.prg", "#include \"outer.ch\"\n");
  WriteFileBytes(dir + "/outer.ch", "\n#include \"inner.ch\"\n");
  WriteFileBytes(dir + "/inner.ch", "#include \"gone.ch\"\n");
  WriteFileBytes(dir + "/extra.ch", "#define VALUE 7\n");
  WriteFileBytes(dir + "/stops.prg", "a := 1\nb := \x03\nc := 3\n");  // a control character stops it
  WriteFileBytes(dir + "/-dash.prg", "dash\n");
  WriteFileBytes(dir + "/needs.prg", "#procreq \"req.prg\"\n#include \"extra.ch\"\n#include \"extra.ch\"\n");
  WriteFileBytes(dir + "/req.prg", "r\n");
  WriteFileBytes(dir + "/fn.prg", "? TWICE(2,3)\n");
}

const CliCase kCases[] = {
    // -D and -U: a define without a value is empty, the last word counts,
    // a predefined identifier can be removed.
    {"--no-std-header -o - ok.prg", 0, "? VALUE\n", ""},
    {"--no-std-header -D VALUE=3 -o - ok.prg", 0, "? 3\n", ""},
    {"--no-std-header -D VALUE -o - ok.prg", 0, "? \n", ""},
    {"--no-std-header -DVALUE=4 -U VALUE -o - ok.prg", 0, "? VALUE\n", ""},
    {"--no-std-header -U VALUE -D VALUE=5 -o - ok.prg", 0, "? 5\n", ""},
    {"--no-std-header -D VALUE=__VRK__ -U __VRK__ -o - ok.prg", 0, "? __VRK__\n", ""},
    // -include reads a header after the standard one, before the source.
    {"--no-std-header -include extra.ch -o - ok.prg", 0, "#line 1 \"extra.ch\"@\"extra.ch\" \n#line 1 \"ok.prg\" ? 7\n", ""},
    // Whole option names only; a value is never an option; long options
    // also as --name=value.
    // (With one dash, -output is -o utput, as in gcc.)
    {"--output ok.prg", 2, "", "unknown option '--output'"},
    {"--no-std-head ok.prg", 2, "", "unknown option '--no-std-head'"},
    {"-inc extra.ch ok.prg", 2, "", "unknown option '-inc'"},
    {"-D -o - ok.prg", 2, "", "option '-D' needs a value, not '-o'"},
    {"-D 1X ok.prg", 2, "", "-D needs an identifier, not '1X'"},
    {"-U X=1 ok.prg", 2, "", "-U needs an identifier, not 'X=1'"},
    {"--no-std-header --diagnostics-format=msvc bad.prg", 1, "", "bad.prg(1): error PP507: cannot find include file 'none.ch'"},
    {"--no-std-header --diagnostics-format msvc bad.prg", 1, "", "bad.prg(1): error PP507:"},
    {"--diagnostics-format=xml ok.prg", 2, "", "unknown diagnostics format 'xml'"},
    // "--" ends the options: a file may begin with "-".
    {"--no-std-header -o - -- -dash.prg", 0, "dash\n", ""},
    {"--no-std-header -o - -dash.prg", 2, "", "unknown option '-dash.prg'"},
    // An option the mode does not use is an error, not a silent no-op.
    {"--standalone -I inc ok.prg", 2, "", "-I is not used with --standalone"},
    {"--standalone -MD ok.prg", 2, "", "-MD is not used with --standalone"},
    {"--line x --trace", 2, "", "--trace is not used with --line"},
    {"--header extra.ch ok.prg", 2, "", "--header is not used with the compiler mode"},
    {"--line x ok.prg", 2, "", "--line takes no FILE"},
    {"-o a.ppo ok.prg warn.prg", 2, "", "-o takes a single input file"},
    {"-MF a.d -MD ok.prg warn.prg", 2, "", "-MF, -MT and -MQ take a single input file"},
    {"-MF a.d ok.prg", 2, "", "need -M, -MM, -MD or -MMD"},
    {"-j 0 ok.prg", 2, "", "-j needs a number of jobs"},
    // Inputs that are no regular readable files.
    {"missing.prg", 2, "", "cannot read missing.prg: no such file"},
    {".", 2, "", "cannot read .: is a directory"},
    // Diagnostics: gcc's form with the include chain, -w, -Werror.
    {"--no-std-header bad.prg", 1, "", "bad.prg:1: error: cannot find include file 'none.ch' [PP507]\n"},
    {"--no-std-header nested.prg", 1, "",
     "In file included from outer.ch:2,\n                 from nested.prg:1:\n"
     "inner.ch:1: error: cannot find include file 'gone.ch' [PP507]\n"},
    // A stop: standard output carries the text up to it and nothing else (no
    // empty lines around the report), whatever the mode; the report goes to
    // standard error.
    {"--no-std-header -o - stops.prg", 1, "a := 1\n", "stops.prg:2: error: a control character (0x03)"},
    {"--no-std-header stops.prg", 1, "", "stops.prg:2: error: a control character (0x03)"},
    {"--no-std-header -o stopped.ppo stops.prg", 1, "", "stops.prg: error: processing stopped"},
    {"--no-std-header -j 2 stops.prg ok.prg", 1, "", "stops.prg: error: processing stopped"},
    {"--standalone stops.prg", 1, "", "stopped by error PP514"},
    {"--line \"x := \x03\"", 1, "", "stopped by error PP514"},
    {"--no-std-header -o - warn.prg", 0, "\n\n? 2\n", "warn.prg:2: warning: 'A' is already defined; the new definition hides the old one [PP110]"},
    {"--no-std-header -w -o - warn.prg", 0, "\n\n? 2\n", ""},
    {"--no-std-header -Werror -o - warn.prg", 1, nullptr, "warn.prg:2: error: 'A' is already defined"},
    {"--no-std-header --diagnostics-format=json bad.prg", 1, "",
     "{\"file\":\"bad.prg\",\"line\":1,\"severity\":\"error\",\"code\":\"PP507\",\"message\":\"cannot find include file 'none.ch'\",\"includedFrom\":[]}\n"},
    {"--no-std-header --color=never bad.prg", 1, "", "bad.prg:1: error: cannot"},
    // Colour only when asked for here (standard error is no terminal).
    {"--no-std-header --color=always bad.prg", 1, "", "\033[1;31merror:\033[0m"},
    // Dependency rules.
    {"--no-std-header -M nested.prg", 1, "", "inner.ch:1: error"},
    {"--no-std-header -M -include extra.ch ok.prg", 0, "ok.ppo: ok.prg \\\n  extra.ch\n", ""},
    // -MM leaves out the standard header, not a header named with -u.
    {"-MM ok.prg", 0, "ok.ppo: ok.prg\n", ""},
    {"-MM -u extra.ch ok.prg", 0, "ok.ppo: ok.prg \\\n  extra.ch\n", ""},
    {"--no-std-header -M -MP -MT out/ok.ppo -include extra.ch ok.prg", 0, "out/ok.ppo: ok.prg \\\n  extra.ch\n\nextra.ch:\n", ""},
    // The required file comes last, as it is read after the source; a file
    // opened twice is listed once.
    {"--no-std-header -M needs.prg", 0, "needs.ppo: needs.prg \\\n  extra.ch \\\n  req.prg\n",
     "In file included from needs.prg:3:\nextra.ch:1: warning: 'VALUE' is already defined"},
    {"--no-std-header -M -MQ \"a b$\" ok.prg", 0, "a\\ b$$: ok.prg\n", ""},
    // The rule listing names the file, line and kind of every rule.
    {"--no-std-header -include warn.prg --list-rules", 0, nullptr, "warn.prg:2: warning"},
    {"--list-rules ok.prg", 2, "", "--list-rules takes no FILE"},
    // gcc's forms: every value may be joined to its option.
    {"--no-std-header -o- ok.prg", 0, "? VALUE\n", ""},
    {"-uextra.ch -o - ok.prg", 0, "#line 1 \"extra.ch\"@\"extra.ch\" \n#line 1 \"ok.prg\" ? 7\n", ""},
    {"--no-std-header -M -MF- ok.prg", 0, "ok.ppo: ok.prg\n", ""},
    {"--no-std-header -M -MTfoo ok.prg", 0, "foo: ok.prg\n", ""},
    {"--no-std-header -M -MQ\"a b$\" -MTc ok.prg", 0, "a\\ b$$ c: ok.prg\n", ""},
    {"--no-std-header -Mx ok.prg", 2, "", "unknown option '-Mx'"},
    {"--no-std-header -MG ok.prg", 2, "", "unknown option '-MG'"},
    // A definition with parameters, read as a header named "<command line>"
    // before the -include files; -U removes it like any other.
    {"--no-std-header -D \"TWICE(a,b)=a*b\" -o - fn.prg", 0,
     "#line 1 \"<command line>\"@\"<command line>\" \n#line 1 \"fn.prg\" ? 2*3\n", ""},
    {"--no-std-header -D\"TWICE( a , b )=(a)+(b)\" -include extra.ch -o - fn.prg", 0,
     "#line 1 \"<command line>\"@\"<command line>\" \n#line 1 \"fn.prg\" #line 1 \"extra.ch\"@\"extra.ch\" \n"
     "#line 1 \"fn.prg\" ? (2)+(3)\n", ""},
    {"--no-std-header -D \"TWICE(a,b)=a*b\" -U TWICE -o - fn.prg", 0, "? TWICE(2,3)\n", ""},
    {"--no-std-header -D \"TWICE(a,b)\" -o - fn.prg", 0,
     "#line 1 \"<command line>\"@\"<command line>\" \n#line 1 \"fn.prg\" ? \n", ""},
    {"-D \"F(1)=x\" ok.prg", 2, "", "-D needs NAME(PARAMETERS)=BODY with identifiers as parameters, not 'F(1)=x'"},
    {"-D \"F(a\" ok.prg", 2, "", "-D needs NAME(PARAMETERS)=BODY"},
    {"-D \"F(a)x\" ok.prg", 2, "", "-D needs NAME(PARAMETERS)=BODY"},
    {"-U \"F(a)\" ok.prg", 2, "", "-U needs an identifier, not 'F(a)'"},
    // --color alone means always and takes no value from the next word.
    {"--no-std-header --color bad.prg", 1, "", "\033[1;31merror:\033[0m"},
    {"--no-std-header -color bad.prg", 1, "", "\033[1;31merror:\033[0m"},
    // Written to standard output, the rule's target is the output's name
    // without -o, never the source; standard input has no such name.
    {"--no-std-header -M -o - ok.prg", 0, "ok.ppo: ok.prg\n", ""},
    {"-M -", 2, "", "the dependency rule of standard input needs -MT or -MQ"},
    // -H writes lines, which a JSON or SARIF standard error cannot hold.
    {"-H --diagnostics-format=json ok.prg", 2, "", "-H writes lines"},
};

TEST(CliTable, ArgumentsGiveTheirStatusOutputAndDiagnostics) {
  const std::string dir = TestTempDir("cli_table");
  WriteSources(dir);
  for (const CliCase& c : kCases) {
    SCOPED_TRACE(c.args);
    std::string out;
    int status = RunProgramIn(dir, VRKPP_CLI_PATH, c.args, &out);
    std::string err = ReadTextFile(dir + "/err.txt");
    EXPECT_EQ(status, c.status);
    if (c.out != nullptr) {
      EXPECT_EQ(out, c.out) << Visible(out);
    }
    if (*c.err == '\0') {
      EXPECT_EQ(err, "");
    } else {
      EXPECT_NE(err.find(c.err), std::string::npos) << err;
    }
  }
}

// Each rule in effect after the headers and the -D options, one a line.
TEST(CliTable, RuleListing) {
  const std::string dir = TestTempDir("cli_list_rules");
  WriteFileBytes(dir + "/rules.ch", "#define ONE 1\n\n#command SHOW <x> => QOut( <x> )\n#xtranslate Twice(<v>) => (<v> * 2)\n");
  std::string out;
  EXPECT_EQ(RunProgramIn(dir, VRKPP_CLI_PATH, "--no-std-header -D TWO=2 -include rules.ch --list-rules", &out), 0);
  for (const char* line : {"<command line>: #define TWO\n", "<built-in>: #define __VRK__\n", "rules.ch:1: #define ONE\n",
                           "rules.ch:4: #xtranslate Twice ( ... )\n", "rules.ch:3: #command SHOW ...\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  // The standard header's rules are there, each with its file and line.
  EXPECT_EQ(RunProgramIn(dir, VRKPP_CLI_PATH, "--list-rules", &out), 0);
  EXPECT_NE(out.find("STD.CH:"), std::string::npos);
  EXPECT_NE(out.find(": #command CLS"), std::string::npos) << out.substr(0, 2000);
}

// A failed run leaves no output behind, also none from an earlier good run;
// a good run replaces it whole.
TEST(CliTable, AFailedRunLeavesNoOutput) {
  const std::string dir = TestTempDir("cli_failed_output");
  WriteFileBytes(dir + "/p.prg", "a\n");
  ASSERT_EQ(RunProgramIn(dir, VRKPP_CLI_PATH, "--no-std-header -MD p.prg"), 0);
  EXPECT_EQ(ReadFileBytes(dir + "/p.ppo"), "a\r\n");
  EXPECT_EQ(ReadFileBytes(dir + "/p.d"), "p.ppo: p.prg\n");
  WriteFileBytes(dir + "/p.prg", "a\n#include \"none.ch\"\n");
  EXPECT_EQ(RunProgramIn(dir, VRKPP_CLI_PATH, "--no-std-header -MD p.prg"), 1);
  EXPECT_FALSE(FileExists(dir + "/p.ppo"));
  EXPECT_FALSE(FileExists(dir + "/p.d"));
  // A target that cannot be written: the system's reason, status 1.
  WriteFileBytes(dir + "/p.prg", "a\n");
  EXPECT_EQ(RunProgramIn(dir, VRKPP_CLI_PATH, "--no-std-header -o nodir/p.ppo p.prg"), 1);
  EXPECT_NE(ReadTextFile(dir + "/err.txt").find("nodir/p.ppo: error: cannot write the file: "), std::string::npos)
      << ReadTextFile(dir + "/err.txt");
}

// Several files in one run each get the output they would get alone: a
// definition made by one is not seen by the next.
TEST(CliTable, EachFileRunsAlone) {
  const std::string dir = TestTempDir("cli_alone");
  WriteFileBytes(dir + "/a.prg", "#define SHARED 1\n? SHARED\n");
  WriteFileBytes(dir + "/b.prg", "? SHARED\n");
  WriteFileBytes(dir + "/c.prg", "#include \"none.ch\"\n");
  for (const char* jobs : {"-j 1", "-j 3"}) {
    SCOPED_TRACE(jobs);
    EXPECT_EQ(RunProgramIn(dir, VRKPP_CLI_PATH, std::string("--no-std-header ") + jobs + " a.prg b.prg c.prg"), 1);
    EXPECT_EQ(ReadFileBytes(dir + "/a.ppo"), "\r\n? 1\r\n");
    EXPECT_EQ(ReadFileBytes(dir + "/b.ppo"), "? SHARED\r\n");
    EXPECT_FALSE(FileExists(dir + "/c.ppo"));
    EXPECT_EQ(ReadTextFile(dir + "/err.txt"), "c.prg:1: error: cannot find include file 'none.ch' [PP507]\n");
  }
}

// Values joined to their options name files as the separate forms do.
TEST(CliTable, JoinedValuesNameTheirFiles) {
  const std::string dir = TestTempDir("cli_joined");
  WriteSources(dir);
  ASSERT_EQ(RunProgramIn(dir, VRKPP_CLI_PATH, "--no-std-header -MMD -MFdeps.d -MTtarget.ppo -oout.ppo ok.prg"), 0)
      << ReadTextFile(dir + "/err.txt");
  EXPECT_EQ(ReadFileBytes(dir + "/out.ppo"), "? VALUE\r\n");
  EXPECT_EQ(ReadFileBytes(dir + "/deps.d"), "target.ppo: ok.prg\n");
  // The output on standard output: the rule beside it names the output the
  // run would have written, not the source.
  ASSERT_EQ(RunProgramIn(dir, VRKPP_CLI_PATH, "--no-std-header -MMD -MFok.d -o - ok.prg"), 0);
  EXPECT_EQ(ReadFileBytes(dir + "/ok.d"), "ok.ppo: ok.prg\n");
}

// -H: the directories searched, in order, then each file entered with one
// dot for each level of inclusion and where it was found: a stray copy in
// the working directory, searched first, shows as the file taken.
TEST(CliTable, ShowIncludesNamesWhereEachFileWasFound) {
  const std::string dir = TestTempDir("cli_show_includes");
  std::filesystem::create_directories(dir + "/inc");
  WriteFileBytes(dir + "/main.prg", "#include \"outer.ch\"\n? INNER\n");
  WriteFileBytes(dir + "/inc/outer.ch", "#include \"inner.ch\"\n");
  WriteFileBytes(dir + "/inc/inner.ch", "#define INNER 1\n");
  std::string out;
  ASSERT_EQ(RunProgramIn(dir, VRKPP_CLI_PATH, "--no-std-header -H -I inc -o - main.prg", &out), 0);
  const std::string err = ReadTextFile(dir + "/err.txt");
  EXPECT_EQ(err.rfind("include search for main.prg, in order:\n"
                      "  . (the working directory; not for #include <...>)\n"
                      "  inc (-I)\n  ", 0), 0u) << err;
  const std::string entered = " (the bundled headers)\n. " + JoinedPath("inc", "outer.ch") + "\n.. " +
                              JoinedPath("inc", "inner.ch") + "\n";
  EXPECT_EQ(err.size() - err.rfind(entered), entered.size()) << err;
  EXPECT_NE(out.find("? 1"), std::string::npos) << out;
  WriteFileBytes(dir + "/inner.ch", "#define INNER 2\n");
  ASSERT_EQ(RunProgramIn(dir, VRKPP_CLI_PATH, "--no-std-header -H -I inc -o - main.prg", &out), 0);
  EXPECT_NE(ReadTextFile(dir + "/err.txt").find("\n.. inner.ch\n"), std::string::npos) << ReadTextFile(dir + "/err.txt");
  EXPECT_NE(out.find("? 2"), std::string::npos) << out;
}

// SARIF 2.1.0: the log and every result carry the fields the schema
// requires (version and runs; tool.driver.name; message.text), and the
// location the fields of a physical location.
TEST(CliTable, SarifLogHasTheRequiredFields) {
  const std::string dir = TestTempDir("cli_sarif");
  WriteFileBytes(dir + "/bad.prg", "#include \"none.ch\"\n#define A 1\n#define A 2\n");
  EXPECT_EQ(RunProgramIn(dir, VRKPP_CLI_PATH, "--no-std-header --diagnostics-format=sarif bad.prg"), 1);
  const std::string log = ReadTextFile(dir + "/err.txt");
  for (const char* field :
       {"\"version\":\"2.1.0\"", "\"runs\":[{\"tool\":{\"driver\":{\"name\":\"vrkpp\",\"version\":\"" VRKPP_VERSION_STRING "\"}}",
        "\"results\":[",
        "{\"ruleId\":\"PP507\",\"level\":\"error\",\"message\":{\"text\":\"cannot find include file 'none.ch'\"}",
        "\"physicalLocation\":{\"artifactLocation\":{\"uri\":\"bad.prg\"},\"region\":{\"startLine\":1}}",
        "{\"ruleId\":\"PP110\",\"level\":\"warning\"", "\"region\":{\"startLine\":3}"})
    EXPECT_NE(log.find(field), std::string::npos) << field << "\n" << log;
  EXPECT_EQ(log.back(), '\n');
  EXPECT_EQ(log.find('\n'), log.size() - 1) << "one log, one line";
}

}  // namespace
