// Plug-ins: the #pragma PPPLUGIN clause, loading a real library built for
// the tests, the three reports that go straight to the host, and the hook
// as the line processor offers it every statement line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>
#include "source/context.h"
#include "directives/conditional.h"
#include "directives/directive.h"
#include "directives/plugin.h"
#include "interface/driver.h"
#include "vrkpp/vrkpp_options.h"
#include "platform/platform.h"
#include "scan_support.h"
#include "table_support.h"
#include "vrk_limits.h"

namespace {

const std::string kLibrary = VRKPP_TEST_PLUGIN_PATH;

// A function of the test library, found without going through the plug-in.
PluginHookFunction TestFunction(const char* entry) {
  return reinterpret_cast<PluginHookFunction>(PlatformFindSymbol(PlatformLoadLibrary(kLibrary.c_str()), entry));
}
const PluginHookFunction kHook = TestFunction("TestPluginHook");
const PluginHookFunction kTakeAll = TestFunction("TestPluginTakeAll");

int TestPluginCalls() {
  auto calls = reinterpret_cast<int (*)()>(PlatformFindSymbol(PlatformLoadLibrary(kLibrary.c_str()), "TestPluginCalls"));
  return calls();
}

// `clause` with every "@" replaced by the test library's path.
std::string WithLibrary(const std::string& clause) {
  std::string out;
  for (char c : clause) out += c == '@' ? kLibrary : std::string(1, c);
  return out;
}

class Plugin : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    ASSERT_NE(kHook, nullptr);
    ASSERT_NE(kTakeAll, nullptr);
    PluginHook() = nullptr;
  }
  void TearDown() override {
    PluginHook() = nullptr;
    TableTest::TearDown();
  }

  // Runs the plug-in directive on `clause` ("@" for the library's path),
  // reporting at line 5; the text stays unread.
  void Directive(const std::string& clause) {
    SourceFile* s = Source(WithLibrary(clause), 5);
    PluginDirective(s->position, s);
    EXPECT_EQ(Rest(s), WithLibrary(clause));
  }

  std::string Drive(const std::string& text) {
    RunDriver(Source(WithLibrary(text)));
    return OutputText();
  }
};

TEST_F(Plugin, AWellFormedClauseLoadsTheHook) {
  const char* clauses[] = {
      "(\"@\",\"TestPluginHook\")",
      " ( \"@\" , \"TestPluginHook\" )",
      "\t(\t\"@\"\t,\t\"TestPluginHook\"\t)\t; ignored",
      "(\"@\",\"TestPluginHook\")(\"more\")\nnext line",
  };
  for (const char* clause : clauses) {
    SCOPED_TRACE(clause);
    PluginHook() = nullptr;
    Directive(clause);
    EXPECT_EQ(PluginHook(), kHook);
  }
  EXPECT_EQ(ReportLines(), "");
}

TEST_F(Plugin, AMalformedClauseIsError257AndChangesNothing) {
  const char* clauses[] = {
      "(\"@\")",
      "\"@\",\"TestPluginHook\")",
      "(\"@\",\"TestPluginHook\"",
      "(@,\"TestPluginHook\")",
      "(\"@\" \"TestPluginHook\")",
      "(\"@\";\"TestPluginHook\")",
      "(\"@\",TestPluginHook)",
      "(\"@\",\"TestPluginHook\" x)",
      "(\"@\",)",
      "()",
      "",
      "\n(\"@\",\"TestPluginHook\")",
      "(\"@, \"TestPluginHook\")",
  };
  for (const char* clause : clauses) {
    SCOPED_TRACE(clause);
    PluginHook() = kTakeAll;
    Directive(clause);
    EXPECT_EQ(PluginHook(), kTakeAll);
  }
  EXPECT_EQ(ReportNumbers(), std::vector<int>(std::size(clauses), ErrPluginClause));
}

// A name is read up to its closing quote, line ends included; it holds at
// most 511 characters.
TEST_F(Plugin, ANameRunsOnToItsClosingQuote) {
  Directive("(\"@\", \"TestPlugin\nHook\")");
  const std::string n511(kPluginNameCapacity - 1, 'n');
  Directive("(\"" + n511 + "\", \"Hook\")");
  Directive("(\"" + n511 + "n\", \"Hook\")");
  Directive("(\"@\", \"" + n511 + "\")");
  Directive("(\"@\", \"" + n511 + "n\")");
  EXPECT_EQ(ReportNumbers(),
            (std::vector<int>{ErrPluginEntry, ErrPluginLoad, ErrPluginClause, ErrPluginEntry, ErrPluginClause}));
  ASSERT_EQ(ReportMessages().size(), 5u);
  EXPECT_NE(ReportMessages()[0].find("TestPlugin\nHook"), std::string::npos);
  EXPECT_EQ(PluginHook(), nullptr);
}

TEST_F(Plugin, AMissingLibraryOrEntryPointIsReportedWithItsNames) {
  PluginHook() = kTakeAll;
  Directive("(\"no_such_plugin.so\", \"TestPluginHook\")");
  Directive("(\"@\", \"NoSuchHook\")");
  EXPECT_EQ(PluginHook(), kTakeAll);
  EXPECT_EQ(ReportNumbers(), (std::vector<int>{ErrPluginLoad, ErrPluginEntry}));
  ASSERT_EQ(ReportMessages().size(), 2u);
  EXPECT_EQ(ReportMessages()[0], "cannot load plug-in library 'no_such_plugin.so'");
  EXPECT_EQ(ReportMessages()[1], "entry point 'NoSuchHook' not found in plug-in library '" + kLibrary + "'");
}

// The three reports go to the host even under NOERROR and never stop; the
// progress display is cleared first.
TEST_F(Plugin, TheReportsNeverStopProcessing) {
  SetNoError(true);
  const char* clauses[] = {"(\"@\")", "(\"no_such_plugin.so\", \"Hook\")", "(\"@\", \"NoSuchHook\")"};
  for (const char* clause : clauses) {
    SCOPED_TRACE(clause);
    OptionSet(OptQuiet, 0);
    EXPECT_EQ(StopValueOf([&] { Directive(clause); }), -1);
    EXPECT_TRUE(OptionIsSet(OptQuiet));
  }
  EXPECT_EQ(ReportNumbers(), (std::vector<int>{ErrPluginClause, ErrPluginLoad, ErrPluginEntry}));
}

TEST_F(Plugin, AHostThatRefusesPluginsLoadsNoneAndSaysHowToAllowThem) {
  OptionNew(OptPluginsRefused, const_cast<char*>("NOPLUGINS"), 1, 0);
  SetNoError(true);
  PluginHook() = kTakeAll;
  EXPECT_EQ(StopValueOf([&] { Directive("(\"@\", \"TestPluginHook\")"); }), -1);  // processing goes on
  EXPECT_EQ(PluginHook(), kTakeAll);
  EXPECT_EQ(ReportNumbers(), std::vector<int>{ErrPluginRefused});
  ASSERT_EQ(ReportMessages().size(), 1u);
  EXPECT_EQ(ReportMessages()[0], "plug-in library '" + kLibrary +
                                     "' not loaded: this host loads plug-ins only when allowed (vrkpp --allow-plugins)");
  Directive("(\"@\")");  // a malformed clause is still that
  EXPECT_EQ(ReportNumbers(), (std::vector<int>{ErrPluginRefused, ErrPluginClause}));
}

TEST_F(Plugin, APluginLoadedDuringACallIsDroppedWhenItEndsIfTheHostAsks) {
  OptionNew(OptPluginsPerCall, const_cast<char*>("PLUGINSPERCALL"), 1, 0);
  PluginHook() = kTakeAll;  // in force before the call: stays
  {
    PluginCallScope call;
    Directive("(\"@\", \"TestPluginHook\")");
    EXPECT_EQ(PluginHook(), kHook);
  }
  EXPECT_EQ(PluginHook(), kTakeAll);
  try {
    PluginCallScope call;
    Directive("(\"@\", \"TestPluginHook\")");
    throw FatalStop{7};
  } catch (const FatalStop&) {
  }
  EXPECT_EQ(PluginHook(), kTakeAll) << "a stopped call drops it too";
  OptionSet(OptPluginsPerCall, 0);
  {
    PluginCallScope call;
    Directive("(\"@\", \"TestPluginHook\")");
  }
  EXPECT_EQ(PluginHook(), kHook) << "without the option the hook stays, as the library families have it";
}

TEST_F(Plugin, ALaterPluginReplacesTheHook) {
  char library[kPluginNameCapacity];
  std::snprintf(library, sizeof library, "%s", kLibrary.c_str());
  char hook[] = "TestPluginHook", takeAll[] = "TestPluginTakeAll", missing[] = "NoSuchHook";
  SourceFile* s = Source("", 9);
  LoadPlugin(library, hook, s);
  EXPECT_EQ(PluginHook(), kHook);
  LoadPlugin(library, takeAll, s);
  EXPECT_EQ(PluginHook(), kTakeAll);
  LoadPlugin(library, missing, s);
  EXPECT_EQ(PluginHook(), kTakeAll);
  EXPECT_EQ(ReportNumbers(), std::vector<int>{ErrPluginEntry});
}

TEST_F(Plugin, ThePragmaLoadsThePluginInAnyLetterCase) {
  EXPECT_EQ(Drive("#pragma ppplugin ( \"@\" , \"TestPluginHook\" ) rest\nz\n"), "\nz\n");
  EXPECT_EQ(PluginHook(), kHook);
  PluginHook() = nullptr;
  gContext->output.current->text->count = 0;
  EXPECT_EQ(Drive("#PRAGMA PPPlugin(\"@\",\"TestPluginTakeAll\")\n"), "\n");
  EXPECT_EQ(PluginHook(), kTakeAll);
  EXPECT_EQ(ReportLines(), "");
}

// Each statement line is offered to the hook before any rule: answer 1
// replaces the line, which the rules then see; answer 2 is the line's
// output; any other answer leaves it.
TEST_F(Plugin, TheHookSeesEveryStatementLineBeforeTheRules) {
  const int before = TestPluginCalls();
  EXPECT_EQ(Drive("#define X 9\n#pragma PPPLUGIN(\"@\", \"TestPluginHook\")\nREWRITE X\n  TAKE X\nX\na;b\n"),
            "\n\nrewritten 9\n  taken X\n9\na;b\n");
  EXPECT_EQ(TestPluginCalls() - before, 5);
  EXPECT_EQ(ReportLines(), "");
}

// The line the hook answers replaces the statement before the SET argument
// is quoted: "SET PATH TO a;" qualifies only once the hook has dropped the
// word before it.
TEST_F(Plugin, TheHookAnswersBeforeTheSetArgumentIsQuoted) {
  PluginHook() = kHook;
  EXPECT_EQ(Drive("STRIP SET PATH TO a;b\nSET PATH TO c;d\n"), "SET PATH TO \"a;b\"\nSET PATH TO \"c;d\"\n");
}

// A hook may answer with a text inside the line it was given.
TEST_F(Plugin, TheAnswerMayLieInsideTheLine) {
  PluginHook() = kHook;
  EXPECT_EQ(Drive("DROP x := 1\nDROP DROP y\n"), "x := 1\nDROP y\n");
}

// An answer replaces the line with at most 20479 of its characters.
TEST_F(Plugin, ARewrittenLineHolds20479Characters) {
  PluginHook() = kHook;
  auto body = [](std::size_t n) {
    std::string text;
    while (text.size() < n) text += "x ";
    return text.substr(0, n);
  };
  const std::size_t prefix = std::strlen("rewritten ");
  const std::size_t fits = kStatementCapacity - 1 - prefix;
  EXPECT_EQ(Drive("REWRITE " + body(fits) + "\n"), "rewritten " + body(fits) + "\n");
  gContext->output.current->text->count = 0;
  EXPECT_EQ(Drive("REWRITE " + body(fits + 1) + "\n"), "rewritten " + body(fits) + "\n");
  EXPECT_EQ(ReportLines(), "");
}

// The hook is offered the statement lines before option 29 silences them,
// so its own answers are still written.
TEST_F(Plugin, UnderOption29TheHooksAnswerIsStillWritten) {
  OptionSet(OptNoStatementOutput, 1);
  PluginHook() = kHook;
  EXPECT_EQ(Drive("TAKE x\nx := 1\n  TAKE y\n"), "taken x\n\n  taken y\n");
}

TEST_F(Plugin, AHookThatTakesEveryLineLeavesTheDirectivesWorking) {
  PluginHook() = kTakeAll;
  EXPECT_EQ(Drive("x := 1\n#pragma pack(1)\n#ifdef NOPE\nhidden\n#endif\ny\n"),
            "all:x := 1\n#pragma pack(1)\n\nall:hidden\n\nall:y\n");
}

}  // namespace
