// The machine-read forms of a diagnostic: the bytes a reader of JSON lines
// and SARIF logs gets, whatever bytes the message and the file name hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "cli/cli_json.h"

namespace {

CliDiagnostic Message(const std::string& message) {
  CliDiagnostic d;
  d.file = "a.prg";
  d.line = 3;
  d.message = message;
  d.code = "PP517";
  return d;
}

// The message as CliJsonLine writes it, between its quotes.
std::string WrittenMessage(const std::string& message) {
  const std::string line = CliJsonLine(Message(message));
  const std::string head = "{\"file\":\"a.prg\",\"line\":3,\"severity\":\"error\",\"code\":\"PP517\",\"message\":\"";
  const std::string tail = "\",\"includedFrom\":[]}";
  EXPECT_EQ(line.compare(0, head.size(), head), 0) << line;
  EXPECT_GE(line.size(), head.size() + tail.size()) << line;
  if (line.size() < head.size() + tail.size()) return "";
  EXPECT_EQ(line.substr(line.size() - tail.size()), tail) << line;
  return line.substr(head.size(), line.size() - head.size() - tail.size());
}

// Every control character is a \u00XX escape in lower-case hex (never the
// short forms), quotes and backslashes are escaped, and nothing else is: a
// backslash followed by a letter in the message stays two characters.
TEST(CliJson, EscapesEveryControlCharacterTheSameWay) {
  struct Row {
    std::string in;
    const char* out;
  };
  const Row rows[] = {
      {"tab\there", "tab\\u0009here"},
      {"\b\f\n\r", "\\u0008\\u000c\\u000a\\u000d"},
      {std::string("nul\0end", 7), "nul\\u0000end"},
      {"\x01\x1f", "\\u0001\\u001f"},
      {"\x1b[1m", "\\u001b[1m"},
      {"say \"hi\"", "say \\\"hi\\\""},
      {"a\\nnote: b", "a\\\\nnote: b"},        // a backslash and an n, not a line end
      {"\\\\t", "\\\\\\\\t"},                   // two backslashes and a t
      {"back\\", "back\\\\"},
      {"path/to/file \x7f", "path/to/file \x7f"},  // "/" and DEL as they are
      {"", ""},
  };
  for (const Row& r : rows) EXPECT_EQ(WrittenMessage(r.in), r.out) << r.in;
}

// Bytes that are no UTF-8 are read as Latin-1 in the message, the code and
// the file names, also in the places of the include chain; none makes the
// writer fail.
TEST(CliJson, NonUtf8BytesAreLatin1) {
  CliDiagnostic d = Message("caf\xE9 \xC3\xA9 \xE2\x82 \xFF");
  d.file = "d\xE9j\xE0.ch";
  d.includedFrom = {{"m\xE9.prg", 7}, {"top.prg", 1}};
  EXPECT_EQ(CliJsonLine(d),
            "{\"file\":\"d\xC3\xA9j\xC3\xA0.ch\",\"line\":3,\"severity\":\"error\",\"code\":\"PP517\","
            "\"message\":\"caf\xC3\xA9 \xC3\xA9 \xC3\xA2\xC2\x82 \xC3\xBF\","
            "\"includedFrom\":[{\"file\":\"m\xC3\xA9.prg\",\"line\":7},{\"file\":\"top.prg\",\"line\":1}]}");
  EXPECT_EQ(CliSarifResult(d),
            "{\"ruleId\":\"PP517\",\"level\":\"error\",\"message\":{\"text\":\"caf\xC3\xA9 \xC3\xA9 \xC3\xA2\xC2\x82 \xC3\xBF\"},"
            "\"locations\":[{\"physicalLocation\":{\"artifactLocation\":{\"uri\":\"d%C3%A9j%C3%A0.ch\"},"
            "\"region\":{\"startLine\":3}}}]}");
}

// A SARIF result names its place only as far as the diagnostic knows it;
// the host's own problems have the tool's name as their rule.
TEST(CliJson, SarifResultLocations) {
  CliDiagnostic d;
  d.error = false;
  d.message = "m";
  EXPECT_EQ(CliSarifResult(d), "{\"ruleId\":\"vrkpp\",\"level\":\"warning\",\"message\":{\"text\":\"m\"}}");
  d.file = "sub dir\\x#1.prg";
  EXPECT_EQ(CliSarifResult(d),
            "{\"ruleId\":\"vrkpp\",\"level\":\"warning\",\"message\":{\"text\":\"m\"},"
            "\"locations\":[{\"physicalLocation\":{\"artifactLocation\":{\"uri\":\"sub%20dir/x%231.prg\"}}}]}");
}

TEST(CliJson, UriKeepsTheUnreservedAndPathCharacters) {
  EXPECT_EQ(CliUriOf("C:\\src\\a-b_c.d~e/f.prg"), "C:/src/a-b_c.d~e/f.prg");
  EXPECT_EQ(CliUriOf("a%b?c&d \xC3\xA9"), "a%25b%3Fc%26d%20%C3%A9");
}

// The log holds each result line as it was written, in order; a line that
// is no JSON object (another process's text) becomes an error result that
// holds it, so the log stays one valid document.
TEST(CliJson, SarifLogKeepsResultsAndWrapsOtherLines) {
  const std::string head =
      "{\"$schema\":\"https://json.schemastore.org/sarif-2.1.0.json\",\"version\":\"2.1.0\",\"runs\":[{\"tool\":"
      "{\"driver\":{\"name\":\"vrkpp\",\"version\":\"9.8.7\"}},\"results\":[";
  const std::string tail = "]}]}\n";
  EXPECT_EQ(CliSarifLog({}, "9.8.7"), head + tail);
  CliDiagnostic d = Message("tab\there \"q\" \xE9");
  const std::string first = CliSarifResult(d);
  d.error = false;
  d.file.clear();
  const std::string second = CliSarifResult(d);
  EXPECT_EQ(CliSarifLog({first, second}, "9.8.7"), head + first + "," + second + tail);
  const std::string wrapped = "{\"ruleId\":\"vrkpp\",\"level\":\"error\",\"message\":{\"text\":";
  EXPECT_EQ(CliSarifLog({"vrkpp: fatal: out of memory", first}, "9.8.7"),
            head + wrapped + "\"vrkpp: fatal: out of memory\"}}," + first + tail);
  EXPECT_EQ(CliSarifLog({"[1,2]"}, "9.8.7"), head + wrapped + "\"[1,2]\"}}" + tail);
  EXPECT_EQ(CliSarifLog({"{\"ruleId\":\"x\xE9\"}"}, "9.8.7"),
            head + wrapped + "\"{\\\"ruleId\\\":\\\"x\xC3\xA9\\\"}\"}}" + tail);
}

}  // namespace
