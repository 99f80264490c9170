// Queries over an analysed document.
#include "lsp/lsp_statements.h"

#include <cctype>

#include "interface/statement_store.h"

namespace {

// Bytes from 0x80 up count as identifier characters, so a UTF-8 letter of several bytes is never
// split in the middle of a word.
bool IsIdentChar(unsigned char c) { return std::isalnum(c) != 0 || c == '_' || c >= 0x80; }

// std::tolower is undefined for a negative value other than EOF, hence the cast through unsigned
// char.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

std::string LspLineOf(const LspAnalysis& a, int line) {
  if (line < 0 || static_cast<std::size_t>(line) >= a.lineStarts.size()) return {};
  const std::size_t start = a.lineStarts[line];
  // Stopping at either character handles LF and CR LF alike; a last line without a line end runs
  // to the end of the text.
  const std::size_t end = a.text.find_first_of("\r\n", start);
  return a.text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool LspLineContinues(const std::string& line) {
  std::size_t end = line.find_last_not_of(" \t\r");
  return end != std::string::npos && line[end] == ';';
}

LspStatement LspStatementAt(const LspAnalysis& a, int line) {
  LspStatement found;
  const std::vector<AnalysisStatementRecord>& statements = a.result.statements.statements;
  std::size_t best = statements.size();
  for (std::size_t i = 0; i < statements.size(); ++i) {
    const AnalysisStatementRecord& s = statements[i];
    const int last = s.line - 1;
    if (s.file != 0 || last < line) continue;  // file 0: the document itself
    // The nearest end at or below `line` wins; the strict comparison keeps the first of several
    // statements recorded on one line.
    if (best == statements.size() || s.line < statements[best].line) best = i;
  }
  if (best == statements.size()) return found;
  const int last = statements[best].line - 1;
  int first = last;
  while (first > 0 && LspLineContinues(LspLineOf(a, first - 1))) --first;
  // `line` lies above the nearest statement and belongs to none.
  if (line < first) return found;
  return {true, AnalysisStatementAt(a.result.statements, best), first, last};
}

std::string LspWordAt(const std::string& line, std::size_t column) {
  if (column > line.size()) column = line.size();
  std::size_t start = column;
  if (start == line.size() || !IsIdentChar(static_cast<unsigned char>(line[start]))) {
    // A cursor directly behind a word still selects it: column 1 of "a+b" gives "a".
    if (start == 0 || !IsIdentChar(static_cast<unsigned char>(line[start - 1]))) return {};
  }
  while (start > 0 && IsIdentChar(static_cast<unsigned char>(line[start - 1]))) --start;
  std::size_t end = column;
  while (end < line.size() && IsIdentChar(static_cast<unsigned char>(line[end]))) ++end;
  return line.substr(start, end - start);
}

std::string LspFirstWord(const std::string& text) {
  std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) return {};
  if (!IsIdentChar(static_cast<unsigned char>(text[start]))) return text.substr(start, 1);
  std::size_t end = start;
  while (end < text.size() && IsIdentChar(static_cast<unsigned char>(text[end]))) ++end;
  return text.substr(start, end - start);
}

bool LspWordIsKeyword(const std::string& word, const AnalysisWord& keyword) {
  // The upper bound also keeps the index into keyword.text below in range. With "replace" and a
  // minimum of 4, "repl" passes and "rep" does not.
  if (word.empty() || word.size() > keyword.text.size() || word.size() < static_cast<std::size_t>(keyword.minimum))
    return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (keyword.caseCounts ? word[i] != keyword.text[i] : Lower(word[i]) != Lower(keyword.text[i])) return false;
  return true;
}

std::vector<const AnalysisRule*> LspRulesInEffect(const LspAnalysis& a, int line) {
  std::vector<const AnalysisRule*> rules;
  for (const AnalysisRule& r : a.result.rules) {
    // A file that no #include of the document led to gives 0, so its rules are in effect from the
    // first line on.
    const int place = r.origin.file == a.path ? r.origin.line : LspIncludingLine(a, r.origin.file);
    if (place - 1 <= line) rules.push_back(&r);
  }
  return rules;
}

int LspIncludingLine(const LspAnalysis& a, const std::string& file) {
  std::string current = file;
  // Each step goes one include out; no chain is longer than the entries.
  for (std::size_t steps = 0; steps <= a.result.entered.size(); ++steps) {
    const AnalysisEntered* entry = nullptr;
    for (const AnalysisEntered& e : a.result.entered)
      if (e.file == current) {
        entry = &e;  // the first time it was entered
        break;
      }
    // The chain ends without reaching the document.
    if (entry == nullptr || entry->includedFrom.file.empty()) return 0;
    if (entry->includedFrom.file == a.path) return entry->includedFrom.line;
    current = entry->includedFrom.file;
  }
  return 0;
}

const AnalysisEntered* LspIncludeAt(const LspAnalysis& a, int line) {
  for (const AnalysisEntered& e : a.result.entered)
    if (e.includedFrom.file == a.path && e.includedFrom.line - 1 == line) return &e;
  return nullptr;
}

// Matches by kind and origin, not address; the pointer returned refers into `a` and lasts only as
// long as its rules stay unchanged.
const AnalysisRule* LspRuleOf(const LspAnalysis& a, const AnalysisRule& applied) {
  for (const AnalysisRule& r : a.result.rules)
    if (r.kind == applied.kind && r.origin.file == applied.origin.file && r.origin.line == applied.origin.line)
      return &r;
  return nullptr;
}
