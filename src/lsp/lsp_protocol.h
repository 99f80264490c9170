// The language server's framing: messages of the base protocol, a header
// ("Content-Length: N", other fields ignored) ended by an empty line, then
// N bytes of JSON.
#pragma once
#include <istream>
#include <ostream>
#include <string>

enum class LspRead {
  Message,    // `body` holds the content
  BadHeader,  // the header had no usable length; `problem` says what; the header is consumed
  End,        // the input ended (a message cut short included)
};

// Reads the next message from `in`.
LspRead LspReadMessage(std::istream& in, std::string& body, std::string& problem);
// Writes `body` as one message and flushes.
void LspWriteMessage(std::ostream& out, const std::string& body);
