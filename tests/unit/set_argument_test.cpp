// Quoting the argument of SET PATH TO and SET DEFAULT TO: which lines
// qualify, the rest of the source line taken into the argument, and the
// capacity of the rewritten statement.
#include <gtest/gtest.h>

#include <string>
#include "scan_support.h"
#include "statements/set_argument.h"
#include "vrk_limits.h"

namespace {

class SetArgument : public ScanTest {
 protected:
  // Quotes `line` with `rest` as the rest of its source line; returns the
  // line, and leaves the source for the test to look at.
  std::string Quote(const std::string& line, const std::string& rest) {
    source_ = Source(rest, 7);
    std::string buffer = line;
    buffer.resize(kStatementCapacity, '\0');
    QuoteSetArgument(buffer.data(), source_);
    return buffer.c_str();
  }
  SourceFile* source_ = nullptr;
};

TEST_F(SetArgument, QualifyingLinesAreQuotedWithTheRestOfTheirSourceLine) {
  struct Row {
    const char* line;
    const char* rest;
    const char* quoted;
    const char* restAfter;
  };
  const Row rows[] = {
      {"SET PATH TO c:\\lib;", "d:\\inc\nnext\n", "SET PATH TO \"c:\\lib;d:\\inc\"", "\nnext\n"},
      {"set default to  c:\\work   ", "\n", "SET DEFAULT TO \"c:\\work\"", "\n"},
      {"Set Path To lib", "\n", "SET PATH TO \"lib\"", "\n"},
      {"SET PATH TOx", "\n", "SET PATH TO \"x\"", "\n"},
      {"SET PATH TO \t\v\f\r a", "\n", "SET PATH TO \"a\"", "\n"},
      {"SET PATH TO my dir", "\n", "SET PATH TO \"my dir\"", "\n"},
      {"SET PATH TO a;", "b \t \n", "SET PATH TO \"a;b\"", "\n"},
      {"SET PATH TO a;", "b;c", "SET PATH TO \"a;b;c\"", ""},
      {"SET DEFAULT TO a\"b", "\n", "SET DEFAULT TO \"a\"b\"", "\n"},
      {"SET PATH TO ;", " b\n", "SET PATH TO \"; b\"", "\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    EXPECT_EQ(Quote(r.line, r.rest), r.quoted);
    EXPECT_EQ(Rest(source_), r.restAfter);
    EXPECT_EQ(source_->line, 7);
  }
}

TEST_F(SetArgument, OtherLinesStayAsTheyAreAndNothingIsRead) {
  const char* lines[] = {
      "SET PATH TO \"c:\\lib\"", "SET PATH TO 'c:\\lib'", "SET PATH TO (cPath)", "SET PATH TO &cVar",
      "SET PATH TO",            "SET PATH TO  \t ",     "SET  PATH TO x",      "SET PATHS TO x",
      "SET DEFAULT x",          "SETPATH TO x",         "x := 1",              "",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    EXPECT_EQ(Quote(line, "rest\n"), line);
    EXPECT_EQ(Rest(source_), "rest\n");
  }
}

// The rewritten statement holds 1023 characters: "SET PATH TO \"" (13),
// the argument, and the closing quote leave 1009 for the argument, whether
// it stands in the line or comes from the rest of the source line.
TEST_F(SetArgument, TheRewrittenStatementFitsItsBufferOrStops) {
  const std::size_t fits = kSetArgumentCapacity - 1 - 13 - 1;
  EXPECT_EQ(Quote("SET PATH TO " + std::string(fits, 'a'), "\n"), "SET PATH TO \"" + std::string(fits, 'a') + "\"");
  EXPECT_EQ(Quote("SET PATH TO a;", std::string(fits - 2, 'b') + "\n"),
            "SET PATH TO \"a;" + std::string(fits - 2, 'b') + "\"");

  EXPECT_EQ(StopValueOf([&] { Quote("SET PATH TO " + std::string(fits + 1, 'a'), "\n"); }),
            ErrBufferOverflow - kStopValueBase);
  EXPECT_EQ(StopValueOf([&] { Quote("SET PATH TO a;", std::string(fits - 1, 'b') + "\n"); }),
            ErrBufferOverflow - kStopValueBase);
  // An argument longer than the buffer by itself stops before the rest of
  // the line is read.
  EXPECT_EQ(StopValueOf([&] { Quote("SET DEFAULT TO " + std::string(3000, 'a'), "rest\n"); }),
            ErrBufferOverflow - kStopValueBase);
  EXPECT_EQ(Rest(source_), "rest\n");
  EXPECT_EQ(ReportNumbers(), (std::vector<int>{ErrBufferOverflow, ErrBufferOverflow, ErrBufferOverflow}));
}

}  // namespace
