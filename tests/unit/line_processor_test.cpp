// The line processor: one token pass replaces at most the leftmost token
// that a rule takes, trying the rules of a word newest first; the command
// pass replaces every statement and lifts directives out of the line; the
// pass loop with its limit, NOTE lines, option 29, TextIntoPending, the
// pending directive, PasteOffset and the trace. Expected texts are derived
// by hand from the rules each test defines.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "source/context.h"
#include "directives/collect.h"
#include "directives/plugin.h"
#include "interface/driver.h"
#include "vrkpp/vrkpp_options.h"
#include "statements/line_processor.h"
#include "statements/text_block.h"
#include "table_support.h"
#include "vrk_limits.h"

namespace {

struct PassRow {
  const char* line;
  const char* out;
  int changed;
};

class LineProcessor : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    CollectResetForTests();
    gContext->side.pasteOffset = 0;
  }
  void TearDown() override {
    CollectResetForTests();
    gContext->side.pasteOffset = 0;
    TableTest::TearDown();
  }

  // Runs `text` through the driver on an empty output; returns the output.
  std::string Drive(const std::string& text) {
    gContext->output.current->text->count = 0;
    RunDriver(Source(text));
    return OutputText();
  }
  // Defines the rules of `text` (directive lines) and empties the output.
  void Rules(const std::string& text) {
    Drive(text);
    gContext->output.current->text->count = 0;
  }

  struct Pass {
    int changed;
    std::string out;
  };
  static Pass TokenPass(const std::string& line, int defineMode) {
    std::vector<char> out(kStatementCapacity, '?');
    SymbolTable* table = defineMode ? Tables().defineTable : Tables().translateTable;
    const int changed = ApplyTokenRules(line.c_str(), out.data(), kStatementCapacity, table, defineMode);
    return {changed, out.data()};
  }
  // The command pass over `line`, as the driver runs it, read from the
  // trace: its output, and 1 when it changed the line (a pass that changes
  // nothing is not traced, and the line is then written as it stands). The
  // driver reads a source line statement by statement; a plug-in hands the
  // passes a line of several statements, or one with leading white space,
  // as it stands: the line comes from a plug-in hook.
  Pass CommandPass(const std::string& line) {
    static std::string answer;
    answer = line;
    const PluginHookFunction before = PluginHook();
    PluginHook() = [](char*, char** result) {
      *result = const_cast<char*>(answer.c_str());
      return 1;  // the answer replaces the line
    };
    OptionSet(OptTrace, 1);
    testing::internal::CaptureStdout();
    const std::string written = Drive("statement\n");
    const std::string trace = testing::internal::GetCapturedStdout();
    OptionSet(OptTrace, 0);
    PluginHook() = before;
    const std::string input = "(X)COMMAND-DIRECTIVE: File: (line)  Line: 1\nINPUT :>" + line + "<\nOUTPUT:>";
    const std::size_t from = trace.find(input);
    if (from == std::string::npos) {
      EXPECT_EQ(trace, "");
      EXPECT_EQ(written, line + "\n");
      return {0, line};
    }
    const std::size_t begin = from + input.size();
    return {1, trace.substr(begin, trace.find("<\n", begin) - begin)};
  }

  // Each row's line through `pass` gives its output and change flag.
  template <std::size_t N, typename PassFunction>
  static void ExpectRows(const PassRow (&rows)[N], PassFunction pass) {
    for (const PassRow& r : rows) {
      SCOPED_TRACE(r.line);
      const Pass result = pass(r.line);
      EXPECT_EQ(result.out, r.out);
      EXPECT_EQ(result.changed, r.changed);
    }
  }
  template <std::size_t N>
  static void ExpectTokenPass(const PassRow (&rows)[N], int defineMode) {
    ExpectRows(rows, [defineMode](const char* line) { return TokenPass(line, defineMode); });
  }
  template <std::size_t N>
  void ExpectCommandPass(const PassRow (&rows)[N]) {
    ExpectRows(rows, [this](const char* line) { return CommandPass(line); });
  }
};

// ---- token passes

// One pass replaces the leftmost token a definition takes and copies the
// rest of the line as it stands; a replacement by the same text ends the
// pass all the same, so "A" behind "X" is not looked at.
TEST_F(LineProcessor, ADefinePassReplacesOnlyTheLeftmostToken) {
  Rules("#define A 1\n#define B 2\n#define X X\n#define a 9\n");
  const PassRow rows[] = {
      {"A + B", "1 + B", 1},
      {"x + B + A", "x + 2 + A", 1},
      {"1 + B", "1 + 2", 1},
      {"X + A", "X + A", 0},
      {"x + y", "x + y", 0},
      // Tokens holding "&" are never replaced, "a" of "a&b" neither.
      {"a&b + A", "a&b + 1", 1},
      {"&a + a", "&a + 9", 1},
      {"", "", 0},
  };
  ExpectTokenPass(rows, 1);
}

// The translate pass works on the TranslateTable alone, also on tokens that
// are no identifiers; the define pass never looks a non-identifier up.
TEST_F(LineProcessor, EachTokenPassUsesItsOwnTable) {
  Rules("#define A 1\n#xtranslate T => t\n#xtranslate + => plus\n#define 123 x\n");
  EXPECT_EQ(ReportLines(), "test.prg:4: error PP506\n");
  const PassRow translate[] = {
      {"A + T + T", "A plus T + T", 1},
      {"A T + T", "A t + T", 1},
  };
  ExpectTokenPass(translate, 0);
  const PassRow define[] = {
      {"T + A", "T + 1", 1},
      {"y := 123 + A", "y := 123 + 1", 1},
  };
  ExpectTokenPass(define, 1);
}

// The definitions of a name are tried newest first; one that does not
// match hands the word on to the next older one. After #undef the name is
// not replaced, though older definitions of it are still active.
TEST_F(LineProcessor, CandidateRulesAreTriedNewestFirst) {
  Rules("#define F 0\n#define F(a) one(a)\n#define F(a,b) two(a,b)\n#define U 1\n#define U 2\n#undef U\n");
  const PassRow define[] = {
      {"F(1,2)", "two(1,2)", 1},
      {"F(1)", "one(1)", 1},
      {"F", "0", 1},
      {"F + F(1)", "0 + F(1)", 1},
      {"U + F", "U + 0", 1},
  };
  ExpectTokenPass(define, 1);

  Rules("#xtranslate T => old\n#xtranslate T => new\n#xtranslate T <x> => last(<x>)\n");
  const PassRow translate[] = {
      {"T", "new", 1},
      {"T 5", "last(5)", 1},
  };
  ExpectTokenPass(translate, 0);
}

// A rule that took a value and then failed keeps nothing of it for its next
// try further on in the line.
TEST_F(LineProcessor, ACapturedValueDoesNotOutliveAFailedMatch) {
  Rules("#xtranslate G(<a>) X => got(<a>)\n");
  const PassRow rows[] = {
      {"G(1) Y G(2) X", "G(1) Y got(2)", 1},
      {"G(1) Y", "G(1) Y", 0},
  };
  ExpectTokenPass(rows, 0);
}

// A substitution that fails (here: a list that took nothing, written as a
// regular value) leaves the matched text as it was, and the pass goes on
// behind it.
TEST_F(LineProcessor, AFailedSubstitutionKeepsTheTextAndTheTokenPassGoesOn) {
  Rules("#xtranslate LST(<x,...>) => got(<x>)\n#xtranslate OTHER => done\n");
  const PassRow rows[] = {
      {"f(LST(), OTHER)", "f(LST(), done)", 1},
      {"LST()", "LST()", 0},
      {"LST(1) + OTHER", "got(1) + OTHER", 1},
  };
  ExpectTokenPass(rows, 0);
}

// The operand flag that decides whether "[" opens a string survives blanks
// and brackets: after ")" and after a closed "[...]" or "{...}" the "[" is
// an index, after an operator it opens a string. In rule mode "[" followed
// by "(" is no string; in define mode it is. A run of digits is a number,
// no operand, and letters behind digits are a word of their own.
TEST_F(LineProcessor, TheOperandFlagIsKeptAcrossBlanksAndBrackets) {
  Rules("#xtranslate OTHER => done\n#xtranslate FOO(<a>) => f(<a>)\n#define BAR(a) b(a)\n#define Z 7\n");
  const PassRow translate[] = {
      {"x := [OTHER]", "x := [OTHER]", 0},
      {"(a) [OTHER]", "(a) [done]", 1},
      {"a [OTHER]", "a [done]", 1},
      {"x + [OTHER]", "x + [OTHER]", 0},
      {"a[1] [OTHER]", "a[1] [done]", 1},
      {"x + { } [OTHER]", "x + { } [done]", 1},
      {"{ [OTHER] }", "{ [OTHER] }", 0},
      {"( [OTHER] )", "( [OTHER] )", 0},
      {"x := [FOO(1)]", "x := [f(1)]", 1},
  };
  ExpectTokenPass(translate, 0);
  const PassRow define[] = {
      {"x := [BAR(1)]", "x := [BAR(1)]", 0},
      {"x := BAR(1)", "x := b(1)", 1},
      {"abc  [Z]", "abc  [7]", 1},
      {"12 [Z]", "12 [Z]", 0},
      {"a + 12 [Z]", "a + 12 [Z]", 0},
      {"n12 [Z]", "n12 [7]", 1},
      {"12n [Z]", "12n [7]", 1},
      {"a = b [Z]", "a = b [7]", 1},
      {"b * [Z]", "b * [Z]", 0},
      {"x) [Z]", "x) [7]", 1},
  };
  ExpectTokenPass(define, 1);
}

// The bracket stack holds 512 saved flags: with 512 "{" open the "}" gives
// back the flag of its "{", with 513 the level beyond has none (0), so the
// "[" behind opens a string.
TEST_F(LineProcessor, TheBracketStackHolds512Levels) {
  Rules("#xtranslate OTHER => done\n");
  auto line = [](int open) {
    std::string text = "x := ";
    for (int i = 0; i < open; ++i) text += "{ ";
    return text + "} [OTHER]";
  };
  std::string expected = line(kBracketStackEntries);
  expected.replace(expected.size() - 6, 5, "done");
  EXPECT_EQ(TokenPass(line(kBracketStackEntries), 0).out, expected);
  const Pass beyond = TokenPass(line(kBracketStackEntries + 1), 0);
  EXPECT_EQ(beyond.out, line(kBracketStackEntries + 1));
  EXPECT_EQ(beyond.changed, 0);
}

// The output holds 20479 characters, the replacement included; a token
// 4095.
TEST_F(LineProcessor, TheTokenPassStopsAtItsCapacities) {
  Rules("#define A AA\n");
  const std::string fits = "A" + std::string(kStatementCapacity - 3, ' ');
  EXPECT_EQ(TokenPass(fits, 1).out, "A" + fits);
  EXPECT_EQ(StopValueOf([&] { TokenPass(fits + " ", 1); }), ErrBufferOverflow - kStopValueBase);

  const std::string word(kTokenCapacity - 1, 'w');
  EXPECT_EQ(TokenPass(word + " A", 1).out, word + " AA");
  EXPECT_EQ(StopValueOf([&] { TokenPass(word + "w A", 1); }), ErrBufferOverflow - kStopValueBase);
  EXPECT_EQ(ReportNumbers(), (std::vector<int>{ErrBufferOverflow, ErrBufferOverflow}));
}

// ---- the command pass

// Every statement a command rule takes is replaced in one pass; the
// statements are joined again without the white space after each ";", which
// alone counts as a change.
TEST_F(LineProcessor, TheCommandPassReplacesEveryStatement) {
  Rules("#command CLS => Scroll()\n#xcommand FOO [<x>] => foo()\n");
  const PassRow rows[] = {
      {"CLS ; CLS", "Scroll();Scroll()", 1},
      {"x := 1 ; CLS ; y", "x := 1 ;Scroll();y", 1},
      {"a ;  b", "a ;b", 1},
      {"a ;b", "a ;b", 0},
      {"a ; ; b", "a ;;b", 1},
      // Macro statements are never commands.
      {"FOO&x", "FOO&x", 0},
      {"FOO x", "foo()", 1},
      {"x ;FOO&y", "x ;FOO&y", 0},
  };
  ExpectCommandPass(rows);
}

// A line of one statement that no rule takes comes back as it stands; the
// white space before it is dropped (a change), a line of white space alone
// becomes empty, and a directive leaves it.
TEST_F(LineProcessor, ALineNoCommandTakesComesBackAsItStands) {
  Rules("#command CLS => Scroll()\n");
  const PassRow rows[] = {
      {"x := CLS", "x := CLS", 0},
      {"CLSX := 1", "CLSX := 1", 0},
      {"CLS&x", "CLS&x", 0},
      {"  x := 1", "x := 1", 1},
      {"\tCLS", "Scroll()", 1},
      {"   ", "", 1},
      {"#define Y 2", "", 1},
  };
  ExpectCommandPass(rows);
}

// A match counts only when the rest of the statement is blank; otherwise the
// next older rule of the word is tried.
TEST_F(LineProcessor, ACommandMatchMustTakeTheWholeStatement) {
  Rules("#command STOP => stop()\n#command GO <x> => goto(<x>)\n#command GO => go()\n");
  const PassRow rows[] = {
      {"STOP NOW", "STOP NOW", 0},
      {"STOP  ", "stop()", 1},
      {"GO HOME", "goto(HOME)", 1},
      {"GO", "go()", 1},
  };
  ExpectCommandPass(rows);
}

// A directive statement leaves the line, and the ";" right behind it too.
TEST_F(LineProcessor, ADirectiveStatementLeavesTheLine) {
  const PassRow rows[] = {
      {"x := 1 ; #define Y 2", "x := 1 ;", 1},
      {"#paste ; b", "b", 1},
      {"a ; #x ; ; b", "a ;;b", 1},
  };
  ExpectCommandPass(rows);
}

// A failed substitution abandons the whole command pass: the statement
// before it that a rule took stays as it was.
TEST_F(LineProcessor, AFailedSubstitutionLeavesTheWholeLine) {
  Rules("#command CLS => Scroll()\n#command LST(<x,...>) => got(<x>)\n");
  const PassRow rows[] = {
      {"CLS ; LST()", "CLS ; LST()", 0},
      {"CLS ; LST(1)", "Scroll();got(1)", 1},
      {"LST()", "LST()", 0},
      {"LST(1)", "got(1)", 1},
  };
  ExpectCommandPass(rows);
}

// ---- statement lines through the driver

// 511 replacements and the pass that finds nothing more make 512 passes; a
// 512th replacement needs a 513th pass, which is error 521, and the line is
// written as it was read.
TEST_F(LineProcessor, ThePassLimitIs512) {
  auto chain = [](int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += "#define D" + std::to_string(i) + " D" + std::to_string(i + 1) + "\n";
    return text;
  };
  const int fits = kMaxPasses - 1;
  EXPECT_EQ(Drive(chain(fits) + "x := D1\n"), std::string(fits, '\n') + "x := D" + std::to_string(fits + 1) + "\n");
  EXPECT_EQ(ReportLines(), "");

  SymbolTableDestroy(&Tables().defineTable);
  Tables().defineTable = SymbolTableCreate();
  EXPECT_EQ(Drive(chain(kMaxPasses) + "x := D1\n"), std::string(kMaxPasses, '\n') + "x := D1\n");
  EXPECT_EQ(ReportLines(), "test.prg:513: error PP521\n");
}

// Error 521 names a rule only when one was applied in more than one pass:
// a chain of distinct definitions gives the bare message.
TEST_F(LineProcessor, ThePassLimitNamesARuleAppliedAgainAndAgain) {
  std::string chain;
  for (int i = 1; i <= kMaxPasses; ++i) chain += "#define D" + std::to_string(i) + " D" + std::to_string(i + 1) + "\n";
  Drive(chain + "x := D1\n");
  ASSERT_EQ(ReportMessages().size(), 1u);
  EXPECT_EQ(ReportMessages()[0], "the line is still being changed after 512 passes");

  Rules("#translate T <x> => T <x>+1\n");
  const std::size_t before = ReportMessages().size();
  EXPECT_EQ(Drive("T 1\n"), "T 1\n");
  ASSERT_EQ(ReportMessages().size(), before + 1);
  EXPECT_EQ(ReportMessages()[before],
            "the line is still being changed after 512 passes (the #translate of <command line> was applied again and "
            "again)");  // the origin of a rule read from a text without a file
}

// A rule whose result its own keyword takes again by abbreviation nests
// the line deeper each pass until the recognizer's nesting limit stops the
// match: error 520 (not a silent stop), the line written as read. A rule
// that nests an expression once, or a line nested deep from the start, is
// no such case.
TEST_F(LineProcessor, RewritingStoppedByTheNestingLimitIsReported) {
  Rules("#command ALERTBOX <msg> => Alert( <msg> )\n#command SAY <x> => QOut( ( <x> ) )\n");
  EXPECT_EQ(ReportLines(), "test.prg:1: warning PP118\n");
  EXPECT_EQ(Drive("ALERTBOX \"s\"\n"), "ALERTBOX \"s\"\n");
  EXPECT_EQ(ReportLines(), "test.prg:1: warning PP118\ntest.prg:1: error PP520\n");
  EXPECT_EQ(ReportMessages().back(),
            "the line was still being changed when an expression in it grew deeper than the 200 levels that can be "
            "matched; it is left as read (the #command of <command line> was applied again and again)");
  EXPECT_EQ(Drive("SAY 1\n"), "QOut( ( 1 ) )\n");
  const std::string deep = std::string(300, '(') + "1" + std::string(300, ')');
  EXPECT_EQ(Drive("SAY " + deep + "\n"), "SAY " + deep + "\n");
  EXPECT_EQ(ReportMessages().size(), 2u);
}

// The same for a result that makes the line longer each pass: once the
// expression is longer than the recognizer reads, the match stops, which is
// error 519. A line that long from the start, which a rule takes whole or
// not at all, is no such case.
TEST_F(LineProcessor, RewritingStoppedByTheLengthLimitIsReported) {
  Rules("#command GROW <x> => GROW <x> + " + std::string(40, 'a') + "\n#command TAKE <x> => Take(<x>)\n");
  EXPECT_EQ(Drive("GROW 1\n"), "GROW 1\n");
  EXPECT_EQ(ReportLines(), "test.prg:1: error PP519\n");
  std::string sum = "1";
  while (sum.size() <= kExpressionMaxText) sum += "+1";
  EXPECT_EQ(Drive("TAKE " + sum + "\n"), "TAKE " + sum + "\n");
  EXPECT_EQ(ReportLines(), "test.prg:1: error PP519\n");
}

// Warning 118: a #command or #translate whose result begins with a shorter
// abbreviation, four letters or more, of its first keyword.
TEST_F(LineProcessor, AResultBeginningWithAnAbbreviationOfItsKeywordIsWarned) {
  struct Row {
    const char* rule;
    bool warned;
  };
  const Row rows[] = {
      {"#command ALERTBOX <msg> => Alert( <msg> )", true},
      {"#translate DISPLAY <x> => disp(<x>)", true},
      {"#command ALERTBOX <msg> => Aler( <msg> )", true},
      {"#command ALERTBOX <msg> => Ale( <msg> )", false},     // three letters: no abbreviation
      {"#xcommand ALERTBOX <msg> => Alert( <msg> )", false},  // whole words only
      {"#xtranslate ALERTBOX <msg> => Alert( <msg> )", false},
      {"#command READ => ReadModal()", false},                // longer than the keyword
      {"#command WAIT <x> => Wait(<x>)", false},              // the keyword itself
      {"#command CLOSE <x> => dbClose(<x>)", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.rule);
    const std::size_t before = ReportMessages().size();
    Rules(std::string(r.rule) + "\n");
    EXPECT_EQ(ReportMessages().size(), before + (r.warned ? 1 : 0));
  }
}

// The directive a rule put into the line runs after the line is written;
// when the line hit the pass limit it does not run.
TEST_F(LineProcessor, APendingDirectiveRunsUnlessTheLimitWasHit) {
  Rules("#command DEF <n> => #define <n> 1 ; AGAIN\n#command AGAIN => x ; AGAIN\n"
        "#command DEF2 <n> => #define <n> 1 ; done\n");
  // The directive is the statement as it stood before its ";", blank
  // included, so R stands for "1 ".
  EXPECT_EQ(Drive("DEF Q\nQ\nDEF2 R\nR\n"), "DEF Q\nQ\ndone\n1 \n");
  EXPECT_EQ(ReportLines(), "test.prg:1: error PP521\n");
}

// PasteOffset: the characters from "#paste" (or, without one, "#poppaste")
// to the end of the command pass's input, less the directive's length; a
// command pass without either leaves it alone.
TEST_F(LineProcessor, PasteOffsetComesFromTheCommandPassInput) {
  Rules("#xtranslate MKP => a ;#paste ;bb\n#xtranslate MKQ => a ;#poppaste ;bbbb\n"
        "#xtranslate MKR => #poppaste ;x ;#paste\n#command CLS => Scroll()\n");
  struct Row {
    const char* line;
    const char* output;
    std::int32_t offset;
  };
  const Row rows[] = {
      {"MKP", "a ;bb\n", 3}, {"MKQ", "a ;bbbb\n", 5}, {"MKR", "x ;\n", 0}, {"CLS", "Scroll()\n", 77}, {"y", "y\n", 77},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    gContext->side.pasteOffset = 77;
    EXPECT_EQ(Drive(std::string(r.line) + "\n"), r.output);
    EXPECT_EQ(gContext->side.pasteOffset, r.offset);
  }
}

// With option 29 statement lines write nothing, while their line ends stay
// and directives still take effect.
TEST_F(LineProcessor, Option29WritesNoStatementText) {
  OptionSet(OptNoStatementOutput, 1);
  EXPECT_EQ(Drive("#define X 1\nx := X\n  y ; z\n#command C => c()\nC\n"), "\n\n\n\n\n");
  OptionSet(OptNoStatementOutput, 0);
  EXPECT_EQ(Drive("x := X\n  y ; z\nC\n"), "x := 1\n  y ;z\nc()\n");
  EXPECT_EQ(ReportLines(), "");
}

// "NOTE" followed by no identifier character makes the line a comment. The
// next read takes what follows it: normally the empty rest before the line
// end, or the statement behind a ";".
TEST_F(LineProcessor, NoteLinesAreComments) {
  Rules("#define X 1\n");
  EXPECT_EQ(Drive("NOTE anything X\nNOTEBOOK := X\nnote\n  Note x ; y := X\nNOTE_1 := 2\nNOTE. x\n"),
            "\nNOTEBOOK := 1\n\n  y := 1\nNOTE_1 := 2\n\n");
  EXPECT_EQ(Drive("NOTE at the end"), "");
}

// TextIntoPending is set by a line that begins with "TEXT INTO" or
// "TEXT TO" in any letter case, compared over exactly these characters,
// also in an inactive region.
TEST_F(LineProcessor, TextIntoOrTextToSetsTextIntoPending) {
  struct Row {
    const char* text;
    int pending;
  };
  const Row rows[] = {
      {"TEXT INTO v\n", 1},  {"text into\n", 1},   {"Text To x\n", 1},  {"TEXT TOTAL\n", 1},
      {"TEXTTO x\n", 0},     {"TEXT  TO x\n", 0},  {"TEXT INT\n", 0},   {"TEXT\n", 0},
      {"x := 1\n", 0},       {"#ifdef NOPE\nTEXT INTO v\n#endif\n", 1},
  };
  // While the flag is set, a later line of the same file may end inside a
  // string without 525; the file ends with the flag as it was before it.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    const std::size_t before = ReportNumbers().size();
    gContext->side.textIntoPending = 0;
    Drive(std::string(r.text) + "? \"open\n");
    EXPECT_EQ(ReportNumbers().size() - before, r.pending ? 0u : 1u);
    EXPECT_EQ(gContext->side.textIntoPending, 0);
  }
}

// The flag belongs to the file that set it: the next file, and an included
// one, start without it, and the including file gets its own back.
TEST_F(LineProcessor, TextIntoPendingEndsWithItsFile) {
  gContext->side.textIntoPending = 1;
  Drive("? \"open\n");
  EXPECT_EQ(ReportNumbers(), std::vector<int>{ErrStringUnterminated});
  EXPECT_EQ(gContext->side.textIntoPending, 1);
  gContext->side.textIntoPending = 0;
  Drive("TEXT TO x\n");
  EXPECT_EQ(gContext->side.textIntoPending, 0);
  Drive("? \"open\n");
  EXPECT_EQ(ReportNumbers(), (std::vector<int>{ErrStringUnterminated, ErrStringUnterminated}));
}

// With option 42 each pass that changed the line prints its heading, with
// the source's name ("(line)" for a text without one) and line, and its
// input and output.
TEST_F(LineProcessor, TheTracePrintsEveryChangingPass) {
  Rules("#define D T\n#xtranslate T => CMD\n#command CMD => done\n");
  testing::internal::CaptureStdout();
  EXPECT_EQ(Drive("\n\nD\n"), "\n\ndone\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  OptionSet(OptTrace, 1);
  testing::internal::CaptureStdout();
  EXPECT_EQ(Drive("\n\nD\n"), "\n\ndone\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\nDEFINE-DIR\tECTIVE: File: (line)  Line: 3\nINPUT :>D<\nOUTPUT:>T<\n"
            "\n(X)TRANSLATE-DIRECTIVE: File: (line)  Line: 3\nINPUT :>T<\nOUTPUT:>CMD<\n"
            "\n(X)COMMAND-DIRECTIVE: File: (line)  Line: 3\nINPUT :>CMD<\nOUTPUT:>done<\n");
}

}  // namespace
