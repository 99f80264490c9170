// The language server's documents: the texts the editor has open, their
// file names, and positions in them as the protocol counts them (a line,
// and a column in UTF-16 code units).
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct LspDocument {
  std::string uri;
  std::string path;  // the file name the preprocessor reads it under
  std::string text;
  int version = 0;
};

// Open documents by path.
using LspDocuments = std::map<std::string, LspDocument>;

// The file name of a "file:" URI (percent escapes decoded), in the form the
// include search would give (lexically normal); empty for another scheme.
std::string LspPathOfUri(const std::string& uri);
// The "file:" URI of a file name (made absolute).
std::string LspUriOfPath(const std::string& path);
// `path` absolute and lexically normal, as documents are keyed.
std::string LspNormalPath(const std::string& path);

// Where each line of a text begins (its lines end with LF, CR LF or CR);
// one line for an empty text, and one after a last line end.
std::vector<std::uint32_t> LspLineStarts(const std::string& text);
// The length of `line` in UTF-16 code units.
int LspUtf16Length(const std::string& line);
// The byte offset in `line` of UTF-16 column `column` (clamped to the line).
std::size_t LspByteOfColumn(const std::string& line, int column);
// The byte offset in `text` of a position; past the end it is clamped.
std::size_t LspOffsetOf(const std::string& text, int line, int column);

// Replaces the text between two positions with `replacement`.
void LspApplyEdit(std::string& text, int startLine, int startColumn, int endLine, int endColumn,
                  const std::string& replacement);
