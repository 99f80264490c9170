// The document analysis a language server runs: texts held in memory in
// place of files, the definitions resolved as the tool's options, the
// diagnostics with their include chains, each pass with its rules, the
// rules in effect with their origins and words, and a run that stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include "interface/document_analysis.h"
#include "interface/statement_store.h"

namespace {

// A project that exists only in memory, its files named with "/" (the
// include search joins a directory and a name with the system's separator).
struct HeldProject {
  // The lookup hands out pointers to the strings held here, so the map must stay unchanged while a
  // run is going on; between runs a text may be replaced.
  std::map<std::string, std::string> files;
  AnalysisSettings settings;
  HeldProject() {
    // With no standard header read, the files a run enters and the rules it meets come from the
    // test's own texts, its definitions and the built-ins.
    settings.noStdHeader = true;
    // The lambda captures this object's address, so a project must stay where it was built: a copy
    // would go on looking in the first one's map. Null means that no text is held under the name.
    settings.heldText = [this](const std::string& name) -> const std::string* {
      std::string key = name;
      // A joined name such as "/no/such/dir\defs.ch" is turned into "/no/such/dir/defs.ch", the
      // form of the map's keys; without this an include would be missed where the separator is a
      // backslash.
      std::replace(key.begin(), key.end(), '\\', '/');
      auto it = files.find(key);
      return it != files.end() ? &it->second : nullptr;
    };
  }
  AnalysisResult Run(const std::string& main) { return AnalyseDocument(main, settings); }
};

// A directory meant to be absent from the disk, so that a text found under it can only come from
// the map.
const std::string kDir = "/no/such/dir";

// A file name of the result with "/" for the system's separator.
std::string Slashed(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

// Looks only at statements of file 0, which the tests take as the main text, so a line number from
// an included file cannot match by chance. The first match wins; without one the result is empty,
// and callers assert on that before they read it.
std::optional<AnalysisStatement> StatementAt(const AnalysisResult& r, int line) {
  for (std::size_t i = 0; i < AnalysisStatementCount(r.statements); ++i)
    if (r.statements.statements[i].file == 0 && r.statements.statements[i].line == line)
      return AnalysisStatementAt(r.statements, i);
  return std::nullopt;
}

// Finds a rule by its first word, compared exactly, letter case included. Rules without words are
// passed over because front() needs at least one. The pointer leads into the result, which must
// outlive it.
const AnalysisRule* RuleNamed(const AnalysisResult& r, const std::string& key) {
  for (const AnalysisRule& rule : r.rules)
    if (!rule.words.empty() && rule.words.front().text == key) return &rule;
  return nullptr;
}

TEST(DocumentAnalysis, HeldTextsStandInForFilesThatDoNotExist) {
  HeldProject p;
  p.files[kDir + "/main.prg"] = "#include \"defs.ch\"\r\nx := LIMIT\r\n\r\n\r\n";
  p.files[kDir + "/defs.ch"] = "#define LIMIT 10\r\n";
  const AnalysisResult r = p.Run(kDir + "/main.prg");
  EXPECT_FALSE(r.stopped);
  EXPECT_TRUE(r.diagnostics.empty());
  // Only the included file is listed as entered; the main text is not.
  ASSERT_EQ(r.entered.size(), 1u);
  EXPECT_EQ(Slashed(r.entered[0].file), kDir + "/defs.ch");
  EXPECT_EQ(Slashed(r.entered[0].includedFrom.file), kDir + "/main.prg");
  EXPECT_EQ(r.entered[0].includedFrom.line, 1);
  const std::optional<AnalysisStatement> s = StatementAt(r, 2);
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s->output, "x := 10");  // CR LF read as a line end
  // The output ends where the text does: its trailing empty lines dropped.
  EXPECT_EQ(r.output.substr(r.output.size() - 8), "x := 10\n");
}

TEST(DocumentAnalysis, AHostThatNeedsNoOutputKeepsOnlyTheStatements) {
  HeldProject p;
  p.settings.keepOutput = false;
  p.files[kDir + "/main.prg"] = "#define LIMIT 10\nx := LIMIT\n";
  const AnalysisResult r = p.Run(kDir + "/main.prg");
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(r.output, "");
  const std::optional<AnalysisStatement> s = StatementAt(r, 2);
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s->output, "x := 10");
  // The pass that replaced LIMIT is recorded even though no output is kept.
  ASSERT_EQ(s->steps.size(), 1u);
}

TEST(DocumentAnalysis, EachPassWithItsRulesAndTheTextAfterIt) {
  HeldProject p;
  p.files[kDir + "/main.prg"] =
      "#xtranslate TWICE(<x>) => (<x> * 2)\n"
      "#define LIMIT 10\n"
      "#command SHOW <v> => QOut( <v> )\n"
      "SHOW TWICE(LIMIT)\n"
      "y := 1\n";
  const AnalysisResult r = p.Run(kDir + "/main.prg");
  const std::optional<AnalysisStatement> s = StatementAt(r, 4);
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s->input, "SHOW TWICE(LIMIT)");
  ASSERT_EQ(s->steps.size(), 3u);
  const char* kinds[] = {"#define", "#xtranslate", "#command"};
  const int lines[] = {2, 1, 3};
  const char* texts[] = {"SHOW TWICE(10)", "SHOW (10 * 2)", "QOut( (10 * 2) )"};
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(s->steps[i].rules.size(), 1u);
    // A step holds indexes into appliedRules, not into the list of rules in effect.
    const AnalysisRule& rule = r.appliedRules[s->steps[i].rules[0]];
    EXPECT_EQ(rule.kind, kinds[i]);
    EXPECT_EQ(Slashed(rule.origin.file), kDir + "/main.prg");
    EXPECT_EQ(rule.origin.line, lines[i]);
    EXPECT_EQ(s->steps[i].text, texts[i]);
  }
  EXPECT_EQ(s->output, "QOut( (10 * 2) )");
  const std::optional<AnalysisStatement> plain = StatementAt(r, 5);
  ASSERT_TRUE(plain.has_value());
  EXPECT_TRUE(plain->steps.empty());
  EXPECT_EQ(plain->output, "y := 1");
  EXPECT_EQ(r.appliedRules.size(), 3u) << "each applied rule once";
}

TEST(DocumentAnalysis, RulesInEffectWithTheirOriginsAndWords) {
  HeldProject p;
  p.settings.definitions = {{"FROMHOST", "1", true, false}};
  p.files[kDir + "/main.prg"] =
      "#command DISPLAY <x> [COLOR <c>] [TO <t>] => Show( <x> )\n"
      "#xcommand @ <r>, <c> WRITE <x> => At( <r>, <c>, <x> )\n"
      "#define Max(a, b) ((a) > (b))\n"
      "#define gone\n"
      "#undef gone\n";
  const AnalysisResult r = p.Run(kDir + "/main.prg");
  const AnalysisRule* display = RuleNamed(r, "DISPLAY");
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(display->kind, "#command");
  EXPECT_EQ(display->origin.line, 1);
  EXPECT_EQ(display->listing, "DISPLAY ...");
  // The words are the keywords DISPLAY, COLOR and TO, those of optional clauses included; the
  // markers <x>, <c> and <t> are not counted.
  ASSERT_EQ(display->words.size(), 3u);
  EXPECT_EQ(display->words[1].text, "COLOR");
  EXPECT_EQ(display->words[0].minimum, 4);  // a #command keyword may be cut to four letters
  EXPECT_FALSE(display->words[0].caseCounts);
  const AnalysisRule* at = RuleNamed(r, "@");
  ASSERT_NE(at, nullptr) << "a character key";
  // Just "@" and WRITE: the comma between the markers is not listed as a word.
  ASSERT_EQ(at->words.size(), 2u);
  EXPECT_EQ(at->words[1].text, "WRITE");
  EXPECT_EQ(at->words[1].minimum, 5);  // an #xcommand keyword is never cut
  const AnalysisRule* max = RuleNamed(r, "Max");
  ASSERT_NE(max, nullptr);
  EXPECT_TRUE(max->hasParameters);
  EXPECT_TRUE(max->words[0].caseCounts);
  EXPECT_EQ(RuleNamed(r, "gone"), nullptr) << "switched off by #undef";
  const AnalysisRule* host = RuleNamed(r, "FROMHOST");
  ASSERT_NE(host, nullptr);
  // A definition given by the host has an empty file name as its origin, which tells it from a
  // built-in one.
  EXPECT_EQ(host->origin.file, "");
  const AnalysisRule* builtIn = RuleNamed(r, "__VRK__");
  ASSERT_NE(builtIn, nullptr);
  EXPECT_EQ(builtIn->origin.file, "<built-in>");
  EXPECT_EQ(builtIn->origin.line, 0);
}

// For each name the last -D or -U counts, as with the tool.
TEST(DocumentAnalysis, DefinitionsResolveAsTheToolsOptions) {
  struct Case {
    std::vector<AnalysisDefinition> definitions;
    const char* output;
  };
  // The third member tells whether a value was given and the fourth marks a -U. A definition
  // without a value replaces the name with nothing, so "x := A" becomes "x := " with its blank
  // kept; after a final -U the name stays as written.
  const Case cases[] = {
      {{{"A", "1", true, false}}, "x := 1"},
      {{{"A", "", false, false}}, "x := "},
      {{{"A", "1", true, false}, {"A", "", false, true}}, "x := A"},
      {{{"A", "", false, true}, {"A", "2", true, false}}, "x := 2"},
      {{{"A", "1", true, false}, {"A", "3", true, false}}, "x := 3"},
  };
  for (const Case& c : cases) {
    HeldProject p;
    p.settings.definitions = c.definitions;
    p.files[kDir + "/main.prg"] = "x := A\n";
    const AnalysisResult r = p.Run(kDir + "/main.prg");
    const std::optional<AnalysisStatement> s = StatementAt(r, 1);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->output, c.output);
    // The message is evaluated only when the check fails, that is when there is at least one
    // diagnostic, so the index is never used on an empty list.
    EXPECT_TRUE(r.diagnostics.empty()) << r.diagnostics[0].message;
  }
}

TEST(DocumentAnalysis, DiagnosticsCarryTheirIncludeChain) {
  HeldProject p;
  p.files[kDir + "/main.prg"] = "\n#include \"a.ch\"\n#include \"none.ch\"\n";
  p.files[kDir + "/a.ch"] = "#include \"b.ch\"\n";
  p.files[kDir + "/b.ch"] = "\n\n#error stop here\n";
  const AnalysisResult r = p.Run(kDir + "/main.prg");
  // The #error inside b.ch does not end the run: the main text is read on, and its missing include
  // is reported second.
  ASSERT_EQ(r.diagnostics.size(), 2u);
  const AnalysisDiagnostic& inner = r.diagnostics[0];
  EXPECT_EQ(inner.severity, 'E');
  EXPECT_EQ(inner.number, 517);
  EXPECT_EQ(Slashed(inner.place.file), kDir + "/b.ch");
  EXPECT_EQ(inner.place.line, 3);
  ASSERT_EQ(inner.includedFrom.size(), 2u);
  EXPECT_EQ(Slashed(inner.includedFrom[0].file), kDir + "/a.ch");
  EXPECT_EQ(inner.includedFrom[0].line, 1);
  EXPECT_EQ(Slashed(inner.includedFrom[1].file), kDir + "/main.prg");
  EXPECT_EQ(inner.includedFrom[1].line, 2);
  const AnalysisDiagnostic& outer = r.diagnostics[1];
  EXPECT_EQ(outer.number, 507);
  EXPECT_EQ(Slashed(outer.place.file), kDir + "/main.prg");
  EXPECT_EQ(outer.place.line, 3);
  EXPECT_TRUE(outer.includedFrom.empty());
}

// A fatal error stops the run; what it found so far is kept, and the next
// run starts afresh.
TEST(DocumentAnalysis, AStoppedRunKeepsWhatItFound) {
  HeldProject p;
  p.files[kDir + "/main.prg"] = "#define A 1\nx := \x03\ny := 2\n";
  const AnalysisResult r = p.Run(kDir + "/main.prg");
  EXPECT_TRUE(r.stopped);
  ASSERT_EQ(r.diagnostics.size(), 1u);
  EXPECT_EQ(r.diagnostics[0].number, 514);
  EXPECT_EQ(r.diagnostics[0].place.line, 2);
  EXPECT_NE(RuleNamed(r, "A"), nullptr);
  // The same project runs again with a new text under the same name, so a rule or a stop left over
  // from the first run would show here.
  p.files[kDir + "/main.prg"] = "y := 2\n";
  const AnalysisResult again = p.Run(kDir + "/main.prg");
  EXPECT_FALSE(again.stopped);
  EXPECT_TRUE(again.diagnostics.empty());
  EXPECT_EQ(RuleNamed(again, "A"), nullptr);
}

}  // namespace
