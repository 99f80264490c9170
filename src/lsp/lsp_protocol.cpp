// The base protocol's framing.
#include "lsp/lsp_protocol.h"

#include <charconv>
#include <cstddef>
#include <string_view>
#include "vrk_limits.h"

namespace {

// Reads and writes messages framed by a Content-Length header. The reader takes header lines up to
// a blank one, keeps the length, then reads exactly that many bytes as the body. Once a header
// line is found bad the length stays -1, but the rest of the header is still read before BadHeader
// is returned.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
    const char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] + 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

// The value of a "Content-Length" field, or -1 when it is not a number
// within the limit.
long LengthOf(std::string_view value) {
  long n = -1;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
  // The whole value must be digits: "12x" stops early and is refused, as is a number too large for
  // a long.
  if (error != std::errc() || end != value.data() + value.size() || n < 0 ||
      static_cast<unsigned long>(n) > kLspMessageLimit)
    return -1;
  return n;
}

}  // namespace

LspRead LspReadMessage(std::istream& in, std::string& body, std::string& problem) {
  long length = -2;  // -2: no length field yet
  bool sawLine = false;
  std::string line;
  for (;;) {
    if (!std::getline(in, line)) return LspRead::End;
    const std::string_view field = Trimmed(line);
    // getline leaves the CR of a CR LF, which Trimmed removes, so the line that ends the header is
    // empty here.
    if (field.empty()) {
      if (!sawLine) continue;  // blank lines between messages
      break;
    }
    sawLine = true;
    const std::size_t colon = field.find(':');
    if (colon == std::string_view::npos) {
      length = -1;
      problem = "a header line without ':'";
    } else if (SameNoCase(Trimmed(field.substr(0, colon)), "Content-Length") && length != -1) {
      length = LengthOf(Trimmed(field.substr(colon + 1)));
      if (length < 0) problem = "Content-Length is not a number up to the limit";
    }
  }
  // With -1 the problem was set where the line was read, and it is kept.
  if (length == -2) problem = "the header has no Content-Length";
  if (length < 0) return LspRead::BadHeader;
  body.assign(static_cast<std::size_t>(length), '\0');
  // A body shorter than announced means that the input ended.
  if (!in.read(body.data(), length)) return LspRead::End;
  return LspRead::Message;
}

void LspWriteMessage(std::ostream& out, const std::string& body) {
  out << "Content-Length: " << body.size() << "\r\n\r\n" << body;
  out.flush();
}
