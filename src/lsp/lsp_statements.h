// What the language server asks of one analysed document: the statement at
// a line, the word at a place, the rules in effect there and which of them
// a word names.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "interface/document_analysis.h"

// A document's last analysis with the text it read.
struct LspAnalysis {
  std::string path;
  AnalysisResult result;
  std::string text;
  std::vector<std::uint32_t> lineStarts;  // where each line of `text` begins (LspLineStarts)
};

// Line `line` (0-based) of the analysed text without its line end; empty
// for a line the text does not have.
std::string LspLineOf(const LspAnalysis& a, int line);

// A statement of the document, made whole from the analysis, and the lines
// it spans (0-based, inclusive).
struct LspStatement {
  bool found = false;
  AnalysisStatement statement;
  int firstLine = 0;
  int lastLine = 0;
};

// Whether a line continues on the next one: its last character that is
// not blank is ";".
bool LspLineContinues(const std::string& line);
// The statement whose lines hold `line`; not found when none does (a
// directive, a comment, an empty line, a line not processed).
LspStatement LspStatementAt(const LspAnalysis& a, int line);
// The identifier at byte `column` of `line` (or just before it); empty when
// there is none.
std::string LspWordAt(const std::string& line, std::size_t column);
// The first word of a statement text: an identifier, or its first
// character when it does not begin with one ("@", "?"); empty for blanks.
std::string LspFirstWord(const std::string& text);
// Whether the token `word` is `keyword` as its rule compares them: in full
// or by an abbreviation down to the word's minimum, with or without case.
bool LspWordIsKeyword(const std::string& word, const AnalysisWord& keyword);
// The rules in effect at `line` (0-based): those of the analysis but the
// ones the document defines below it, itself or in a file it includes
// below it.
std::vector<const AnalysisRule*> LspRulesInEffect(const LspAnalysis& a, int line);
// The line (1-based) of the document's #include that led to `file`, itself
// or through the files it includes; 0 when none did (the standard header, a
// host's header, a file the run did not enter).
int LspIncludingLine(const LspAnalysis& a, const std::string& file);
// The file the #include at `line` (0-based) entered; null for none.
const AnalysisEntered* LspIncludeAt(const LspAnalysis& a, int line);
// The rule in effect of the kind and origin of `applied`; null for none.
const AnalysisRule* LspRuleOf(const LspAnalysis& a, const AnalysisRule& applied);
