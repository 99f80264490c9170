// The JSON-lines and SARIF forms of a diagnostic, built as JSON values
// whose keys keep the order they were set in.
#include "cli/cli_json.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// The escape of a control character that the writer shortens ("\n"), as
// the \u00XX form every other control character has; 0 for none.
int ShortEscapeCode(char letter) {
  switch (letter) {
    case 'b': return 0x08;
    case 't': return 0x09;
    case 'n': return 0x0A;
    case 'f': return 0x0C;
    case 'r': return 0x0D;
    default: return 0;
  }
}

// `json` written on one line. The texts put in are UTF-8 already; should
// one not be, its bad bytes are replaced rather than thrown at. Every
// backslash the writer puts out starts an escape, so each escape is seen
// whole here.
std::string Dumped(const Json& json) {
  const std::string text = json.dump(-1, ' ', false, Json::error_handler_t::replace);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int code = text[i] == '\\' && i + 1 < text.size() ? ShortEscapeCode(text[i + 1]) : 0;
    if (code == 0) {
      out += text[i];
      if (text[i] == '\\' && i + 1 < text.size()) out += text[++i];
      continue;
    }
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04x", code);
    out += escape;
    ++i;
  }
  return out;
}

const char* Severity(bool error) { return error ? "error" : "warning"; }

Json SarifResultJson(const CliDiagnostic& d) {
  Json result;
  result["ruleId"] = d.code.empty() ? std::string("vrkpp") : CliUtf8(d.code);
  result["level"] = Severity(d.error);
  result["message"]["text"] = CliUtf8(d.message);
  if (d.file.empty()) return result;
  Json location;
  location["physicalLocation"]["artifactLocation"]["uri"] = CliUriOf(CliUtf8(d.file));
  if (d.line > 0) location["physicalLocation"]["region"]["startLine"] = d.line;
  result["locations"].push_back(std::move(location));
  return result;
}

// One line of results as a result: the object it holds, or an error whose
// message is the line.
Json SarifResultOfLine(const std::string& line) {
  Json result = Json::parse(line, nullptr, false);
  if (result.is_object()) return result;
  CliDiagnostic d;
  d.message = line;
  return SarifResultJson(d);
}

// The length of the well-formed UTF-8 sequence at p[0..left), 0 when none
// starts there (a stray continuation byte, an overlong form, a surrogate, a
// code point past U+10FFFF, a sequence cut short).
std::size_t Utf8SequenceLength(const unsigned char* p, std::size_t left) {
  const unsigned char c = p[0];
  std::size_t n = 0;
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) n = 2;
  else if (c >= 0xE0 && c <= 0xEF) n = 3;
  else if (c >= 0xF0 && c <= 0xF4) n = 4;
  else return 0;
  if (left < n) return 0;
  for (std::size_t i = 1; i < n; ++i)
    if ((p[i] & 0xC0) != 0x80) return 0;
  if ((c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] > 0x9F) || (c == 0xF0 && p[1] < 0x90) ||
      (c == 0xF4 && p[1] > 0x8F))
    return 0;
  return n;
}

}  // namespace

std::string CliJsonLine(const CliDiagnostic& d) {
  Json line;
  line["file"] = CliUtf8(d.file);
  line["line"] = d.line;
  line["severity"] = Severity(d.error);
  line["code"] = CliUtf8(d.code);
  line["message"] = CliUtf8(d.message);
  line["includedFrom"] = Json::array();
  for (const CliIncludedFrom& from : d.includedFrom) {
    Json place;
    place["file"] = CliUtf8(from.file);
    place["line"] = from.line;
    line["includedFrom"].push_back(std::move(place));
  }
  return Dumped(line);
}

std::string CliSarifResult(const CliDiagnostic& d) { return Dumped(SarifResultJson(d)); }

std::string CliSarifLog(const std::vector<std::string>& results, const std::string& version) {
  Json run;
  run["tool"]["driver"]["name"] = "vrkpp";
  run["tool"]["driver"]["version"] = version;
  run["results"] = Json::array();
  for (const std::string& line : results) run["results"].push_back(SarifResultOfLine(line));
  Json log;
  log["$schema"] = "https://json.schemastore.org/sarif-2.1.0.json";
  log["version"] = "2.1.0";
  log["runs"].push_back(std::move(run));
  return Dumped(log) + "\n";
}

std::string CliUtf8(const std::string& text) {
  std::string out;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = Utf8SequenceLength(bytes + i, text.size() - i);
    if (n > 0) {
      out.append(text, i, n);
      i += n;
      continue;
    }
    out += static_cast<char>(0xC0 | (bytes[i] >> 6));  // a Latin-1 byte, U+0080 to U+00FF
    out += static_cast<char>(0x80 | (bytes[i] & 0x3F));
    ++i;
  }
  return out;
}

std::string CliUriOf(const std::string& file) {
  std::string out;
  for (unsigned char c : file) {
    if (c == '\\') c = '/';
    if (std::isalnum(c) || std::strchr("-._~/:", c) != nullptr) {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}
