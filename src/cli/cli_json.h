// The machine-read forms of a diagnostic, written with the JSON library:
// one JSON object on a line of its own, and the results and the log of
// SARIF 2.1.0. Every text is made UTF-8 first (CliUtf8), so that no byte of
// a source or a file name can make the writer fail, and control characters
// are written as \u00XX escapes, as readers of these lines have always
// found them.
#pragma once
#include <string>
#include <vector>

// A place that included the file of a diagnostic.
struct CliIncludedFrom {
  std::string file;
  int line = 0;
};

// One diagnostic as the machine-read forms give it.
struct CliDiagnostic {
  bool error = true;
  std::string file;     // "" for none
  int line = 0;         // 0 for none
  std::string message;
  std::string code;     // "PP507", or "" for a problem of the host itself
  std::vector<CliIncludedFrom> includedFrom;  // innermost first
};

// The JSON-lines object of `d`, without a line end: file, line, severity,
// code, message and includedFrom, in this order.
std::string CliJsonLine(const CliDiagnostic& d);
// The SARIF result of `d` on one line, without a line end: ruleId (the code,
// "vrkpp" without one), level, message, and a physical location when `d`
// names a file (its name as a URI reference, the line as the region).
std::string CliSarifResult(const CliDiagnostic& d);
// The SARIF log of the results (each one line of CliSarifResult, possibly
// from another process), on one line ending in a line end. A line that is
// no JSON object (a process that wrote something else) becomes an error
// result holding the line as its message, so that the log stays valid.
std::string CliSarifLog(const std::vector<std::string>& results, const std::string& version);

// `text` as UTF-8: a well-formed UTF-8 sequence stays as it is, and every
// other byte is read as Latin-1 (ISO 8859-1), the byte's value being its
// code point, so that a source in a one-byte encoding still gives valid
// UTF-8.
std::string CliUtf8(const std::string& text);
// A file name (given in UTF-8) as a URI reference: "\" becomes "/", and
// bytes outside the unreserved and path set are percent-encoded.
std::string CliUriOf(const std::string& file);
