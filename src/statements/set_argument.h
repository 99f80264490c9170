// SET PATH TO and SET DEFAULT TO with an unquoted argument: the argument,
// with the rest of its source line (a path list that the scanner split at
// a ";"), becomes one string literal before any rule sees the statement.
#pragma once

struct SourceFile;

// When `line` begins with "SET PATH TO" or "SET DEFAULT TO" (letter case
// ignored) and an argument follows that is not a string, an expression in
// "(" or a macro: rewrites `line` in place to the prefix in capitals, a
// double quote, the argument and the rest of the source line (its newline
// left unread), trailing white space dropped, and a closing double quote.
// The rewritten statement holds at most 1023 characters; more is fatal
// error 523. Any other line is left as it is and nothing is read.
void QuoteSetArgument(char* line, SourceFile* source);
