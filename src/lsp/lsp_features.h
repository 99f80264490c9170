// The language server's answers, made from a document's last analysis:
// diagnostics, hover, definition, document symbols, completion and code
// actions, each as the protocol's JSON.
#pragma once
#include <nlohmann/json.hpp>
#include "lsp/lsp_statements.h"

// The diagnostics of the document's own lines; a diagnostic in a file it
// includes stands at the #include line that led there, with the place and
// the include chain as related information.
nlohmann::json LspDiagnostics(const LspAnalysis& a);
// The Hover at a position (UTF-16 column), or null.
nlohmann::json LspHover(const LspAnalysis& a, int line, int column);
// The locations a word at a position names, or null.
nlohmann::json LspDefinition(const LspAnalysis& a, int line, int column);
// The rules and definitions the document itself makes, as DocumentSymbols.
nlohmann::json LspDocumentSymbols(const LspAnalysis& a);
// The completion items at a position.
nlohmann::json LspCompletion(const LspAnalysis& a, int line, int column);
// The code actions for a range starting at `line`.
nlohmann::json LspCodeActions(const LspAnalysis& a, const std::string& uri, int line);
