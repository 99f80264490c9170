// Set-up shared by the matcher, marker and substitution tests: rules compiled
// from definition lines, a match in either mode with its end and captures,
// the captures of a pattern as one readable line, and substitution.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "compiler_support.h"
#include "rules/match_record.h"
#include "rules/matcher.h"
#include "rules/result_compiler.h"
#include "rules/source_compiler.h"
#include "rules/substitute.h"
#include "scan/text.h"

// What one match attempt gave.
struct MatchOutcome {
  bool matched = false;
  std::string rest;      // the text from the returned position on
  std::string captures;  // CaptureText of the source pattern
};

// One row of a matching table: a rule as a definition line, a text, and
// what matching it in capture mode gives.
struct RuleCase {
  const char* name;
  const char* definition;
  const char* text;
  bool matched;
  const char* rest;      // the text from the returned position on
  const char* captures;  // MatchTest::CaptureText after the match
  const char* result;    // the substituted text when matched
};

inline void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class MatchTest : public CompilerTest {
 protected:
  void TearDown() override {
    for (Rule* rule : rules_) RuleDestroy(rule);
    MatchRecordRelease(&Taken());
    CompilerTest::TearDown();
  }

  // The record of the last match.
  static MatchRecord& Taken() {
    static MatchRecord record{};
    return record;
  }

  // A rule from a definition line: "#command", "#xcommand", "#translate" or
  // "#xtranslate" with its "=>", or "#define NAME[(params)] text". The test
  // owns it; its source pattern has its stop lists.
  Rule* Compile(const std::string& line) {
    std::size_t blank = line.find(' ');
    std::string word = line.substr(0, blank);
    std::string rest = line.substr(line.find_first_not_of(' ', blank));
    Rule* rule = word == "#define" ? CompileDefine(rest) : CompileRule(KindOf(word), rest);
    rules_.push_back(rule);
    return rule;
  }

  // Matches `rule` against `text` from its start in `mode`.
  static MatchOutcome Match(Rule* rule, const char* text, int mode = MatchCapture) {
    MatchOutcome outcome;
    const char* position = text;
    MatchRecordBegin(&Taken(), rule, text, text);
    outcome.matched = MatchRule(rule->source->first, &position, mode, &Taken());
    outcome.rest = position;
    outcome.captures = CaptureText(rule->source);
    return outcome;
  }

  // The result of `rule` written after `prefix` with the values of the last match;
  // "(failed)" after the output when substitution fails.
  static std::string Substitute(Rule* rule, const std::string& prefix = "") {
    static char output[kStatementCapacity];
    std::snprintf(output, sizeof output, "%s", prefix.c_str());
    std::uint32_t room = static_cast<std::uint32_t>(kStatementCapacity - prefix.size());
    bool written = SubstituteResult(rule->result, &Taken(), output, room);
    EXPECT_EQ(room, kStatementCapacity - std::strlen(output)) << "every character is charged to the room";
    return std::string(output) + (written ? "" : "(failed)");
  }

  // Matches in capture mode, then substitutes, as the row says.
  void ExpectCaptureMatch(const RuleCase& c) {
    Rule* rule = Compile(c.definition);
    ASSERT_EQ(Reports(), "") << c.definition;
    MatchOutcome outcome = Match(rule, c.text);
    EXPECT_EQ(outcome.matched, c.matched) << c.text;
    EXPECT_EQ(outcome.rest, c.rest) << c.text;
    EXPECT_EQ(outcome.captures, c.captures) << c.text;
    if (c.matched) {
      EXPECT_EQ(Substitute(rule), c.result) << c.text;
    }
  }

  // Trial mode takes the same decisions and records nothing for a marker
  // (#define parameters record in both modes).
  void ExpectTrialMatch(const RuleCase& c) {
    Rule* rule = Compile(c.definition);
    MatchOutcome trial = Match(rule, c.text, MatchTrial);
    EXPECT_EQ(trial.matched, c.matched) << c.text;
    EXPECT_EQ(trial.rest, c.rest) << c.text;
    EXPECT_FALSE(AnyMarkerCaptured(rule->source)) << c.text;
  }

  // True when a match marker of `list`, clauses included, took a value in
  // the last match's record.
  static bool AnyMarkerCaptured(const PatternList* list) {
    for (const PatternNode* node = list->first; node != nullptr; node = node->next) {
      if (ElementKindOf(node) == PAT_MARKER && MatchRecordFirst(&Taken(), node) >= 0) return true;
      if (ElementKindOf(node) == PAT_OPTION && AnyMarkerCaptured(node->value.clause)) return true;
    }
    return false;
  }

  // Captures of every marker and parameter of `list` (clauses included), by
  // name: `x: "a" "b"` for two plain repetitions, `x: <> "a" "," <a,>` for a
  // list group (opening entry, elements and commas, closing entry with the
  // joined text), `x: -` when the marker took nothing.
  static std::string CaptureText(const PatternList* list) {
    std::map<std::string, std::string> byName;
    CollectCaptures(list, byName);
    std::string text;
    for (const auto& [name, entries] : byName) text += (text.empty() ? "" : "; ") + name + ":" + entries;
    return text;
  }

  static std::string EntriesText(const PatternNode* node) {
    const MatchRecord* record = &Taken();
    if (MatchRecordFirst(record, node) < 0) return " -";
    std::string text;
    for (int entry = MatchRecordFirst(record, node); entry >= 0; entry = MatchRecordNext(record, node, entry)) {
      const std::string value = MatchEntryText(record, entry);
      text += MatchEntryIsGroupEnd(record, entry) ? " <" + value + ">" : " \"" + value + "\"";
    }
    return text;
  }

 private:
  static std::uint16_t KindOf(const std::string& word) {
    if (word == "#command") return RuleCommand;
    if (word == "#xcommand") return RuleXCommand;
    if (word == "#translate") return RuleTranslate;
    if (word == "#xtranslate") return RuleXTranslate;
    ADD_FAILURE() << "unknown directive " << word;
    return RuleCommand;
  }

  Rule* CompileRule(std::uint16_t kind, const std::string& text) {
    SourceFile* source = Source(text);
    Rule* rule = RuleCreate(kind);
    rule->source = CompileSourcePattern(source, kind);
    BuildStopLists(rule->source);
    EXPECT_EQ(Rest(source).substr(0, 2), "=>") << text;
    SourceNextChar(source);
    SourceNextChar(source);
    while (SourcePeek(source) == ' ') SourceNextChar(source);
    rule->result = CompileResultPattern(source, rule->source, kind);
    return rule;
  }

  // The name list "NAME ( p , q )" and the body, as #define builds them.
  Rule* CompileDefine(const std::string& text) {
    SourceFile* source = Source(text);
    Rule* rule = RuleCreate(RuleDefine);
    rule->source = PatternListCreate(RuleDefine);
    char name[129];
    ReadIdentifier(source, name, 128);
    PatternListAppendText(rule->source, PAT_STRING, name);
    if (SourcePeek(source) == '(') {
      SourceNextChar(source);
      PatternListAppendCode(rule->source, '(');
      PatternList* parameters = ReadWordList(source);
      for (const PatternNode* node = parameters->first; node != nullptr; node = node->next) {
        PatternListAppendCopy(rule->source, node);
      }
      PatternListDestroy(parameters);
      SourceNextChar(source);
      PatternListAppendCode(rule->source, ')');
    }
    rule->result = CompileDefineBody(source, rule->source);
    return rule;
  }

  static void CollectCaptures(const PatternList* list, std::map<std::string, std::string>& byName) {
    for (const PatternNode* node = list->first; node != nullptr; node = node->next) {
      std::uint16_t kind = ElementKindOf(node);
      if (kind == PAT_MARKER) byName[node->value.marker->name] = EntriesText(node);
      if (kind == PAT_PARAM) byName[node->value.text] = EntriesText(node);
      if (kind == PAT_OPTION) CollectCaptures(node->value.clause, byName);
    }
  }

  std::vector<Rule*> rules_;
};

// Names a parameterised case after its `name` field.
template <typename T>
std::string MatchCaseName(const ::testing::TestParamInfo<T>& param) {
  return param.param.name;
}
