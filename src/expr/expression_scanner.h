// The token scanner of the expression syntax: longest token at each position,
// blanks and tabs skipped, ";" or the end of the text ending the input. It
// reports grammar terminals (expr/expression_parser.h).
#pragma once

struct WordRuns;

struct ExprScanner {
  const char* text;     // NUL-terminated; not owned
  unsigned position;    // where the next token is looked for
  unsigned tokenStart;  // start of the last token read: where a parse stops
  unsigned tokenEnd;    // just past the last token read
  unsigned reach;       // just past the text that decided the tokens read so far
  unsigned examined;    // just past every character looked at so far (reach and beyond)
  bool operand;         // the last token ended an operand: "[" is then a subscript
  WordRuns* runs;       // the index of `text`'s word runs, or null (word_runs.h)
};

// Starts scanning `text` from its beginning, with no token read. `runs`,
// when given, indexes `text` (reset for it by the caller).
void ExprScannerReset(ExprScanner& scanner, const char* text, WordRuns* runs = nullptr);

// Reads the next token and returns its terminal (an ExprSymbol below
// NT_START). At ";" or the end of the text it returns TK_END and stays there.
int ExprScannerNext(ExprScanner& scanner);
