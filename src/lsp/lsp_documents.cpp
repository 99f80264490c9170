// Documents: URIs, lines and UTF-16 positions, and incremental edits.
#include "lsp/lsp_documents.h"

#include <filesystem>
#include <system_error>

namespace {

// Turns positions and file names as the editor sends them into the forms the server works with.
// Paths are percent-decoded and normalised, so that one file has one key; going back, a path is
// made absolute and escaped byte by byte. Positions are found by walking the text to the line,
// then stepping through its UTF-8 sequences while counting UTF-16 units, and an edit is two such
// positions turned into byte offsets.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecoded(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // An escape without two hex digits after it, such as "%4" at the end or "%zz", is copied as it
    // stands.
    if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

bool KeptInUri(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
         c == '_' || c == '.' || c == '~';
}

// The bytes of the UTF-8 sequence that begins with `lead`, and the UTF-16
// units it takes (a malformed byte counts as one of each).
int SequenceLength(unsigned char lead) {
  // Continuation bytes (0x80 to 0xBF) and leads from 0xF8 up fall through to 1, so a caller's loop
  // moves on at every byte.
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

int Utf16Units(int sequenceLength) { return sequenceLength == 4 ? 2 : 1; }

}  // namespace

std::string LspNormalPath(const std::string& path) {
  std::error_code error;
  std::filesystem::path p = std::filesystem::absolute(path, error);
  // When the absolute path can't be had, the given path is normalised as it is.
  if (error) p = path;
  return p.lexically_normal().generic_string();
}

std::string LspPathOfUri(const std::string& uri) {
  const std::string scheme = "file://";
  if (uri.compare(0, scheme.size(), scheme) != 0) return {};
  std::string rest = uri.substr(scheme.size());
  const std::size_t slash = rest.find('/');  // an authority (host) before the path is dropped
  if (slash == std::string::npos) return {};
  return LspNormalPath(PercentDecoded(rest.substr(slash)));
}

std::string LspUriOfPath(const std::string& path) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out = "file://";
  std::string absolute = LspNormalPath(path);
  if (absolute.empty() || absolute[0] != '/') out += '/';
  for (unsigned char c : absolute) {
    if (KeptInUri(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // The high half of the byte comes first: a blank, 0x20, becomes "%20".
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::vector<std::uint32_t> LspLineStarts(const std::string& text) {
  std::vector<std::uint32_t> starts{0};
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    // CR LF is one line end: in "a\r\nb" the CR at 1 moves i to 2, and the starts are 0 and 3.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    starts.push_back(static_cast<std::uint32_t>(i + 1));
  }
  starts.shrink_to_fit();
  return starts;
}

int LspUtf16Length(const std::string& line) {
  int units = 0;
  for (std::size_t i = 0; i < line.size();) {
    const int n = SequenceLength(static_cast<unsigned char>(line[i]));
    units += Utf16Units(n);
    i += static_cast<std::size_t>(n);
  }
  return units;
}

std::size_t LspByteOfColumn(const std::string& line, int column) {
  std::size_t i = 0;
  // A column inside a surrogate pair lands after the whole character: for a four-byte sequence,
  // column 1 gives byte 4.
  for (int units = 0; i < line.size() && units < column;) {
    const int n = SequenceLength(static_cast<unsigned char>(line[i]));
    units += Utf16Units(n);
    i += static_cast<std::size_t>(n);
  }
  // A sequence cut short at the end of the line can carry i past it.
  return i < line.size() ? i : line.size();
}

std::size_t LspOffsetOf(const std::string& text, int line, int column) {
  std::size_t start = 0;
  for (int l = 0; l < line; ++l) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) return text.size();
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  std::size_t end = text.find_first_of("\r\n", start);
  // The line end is left out, so a column too large stops before it and can't reach the next line.
  if (end == std::string::npos) end = text.size();
  return start + LspByteOfColumn(text.substr(start, end - start), column);
}

void LspApplyEdit(std::string& text, int startLine, int startColumn, int endLine, int endColumn,
                  const std::string& replacement) {
  // Both offsets are taken before the text changes, since each counts from the unedited text.
  std::size_t from = LspOffsetOf(text, startLine, startColumn);
  std::size_t to = LspOffsetOf(text, endLine, endColumn);
  if (to < from) std::swap(from, to);
  text.replace(from, to - from, replacement);
}
