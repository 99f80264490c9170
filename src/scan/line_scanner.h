// The line scanner: comments, continuation lines, logical lines and tokens
// read from a SourceFile. Readers write into the caller's buffer; a token or
// line that does not fit is fatal error 523.
#pragma once
#include <cstddef>

struct SourceFile;

// Scan modes of SkipBlanksAndComments and ReadToken.
enum ScanMode : int {
  ScanInline = 0,      // blanks skipped, "*" ordinary
  ScanLineStart = 1,   // blanks skipped, "*" starts a line comment
  ScanKeepBlanks = 3,  // blanks returned as a token
};

// Skips blanks, tabs and block comments; ScanKeepBlanks stops at a blank.
// With `collect`, skipped blanks go to PendingBlanks. 0 at the end of the
// text, 1 when another character is next (unread).
int SourceSkipBlanks(SourceFile* source, int mode, int collect);
// Skips blanks, tabs and comments before a line or token. 1 when another
// character is next (unread), 0 at the end of the text.
int SkipBlanksAndComments(SourceFile* source, int mode, int collect);
// Skips to the line end (left unread): 1; 0 at the end of the text.
int SkipLineComment(SourceFile* source);
// After "/*": skips to "*/" (1), writing a newline to the output for each
// line end; warning 113 and 0 when the text ends first.
int SkipBlockComment(SourceFile* source);
// Whether a "[" written after `written` characters of `start` opens a
// bracket string: the last character before it, blanks passed over, exists
// and is not an identifier character.
int BracketOpensString(const char* start, std::size_t written);
// Reads one statement line; comments cut, continuations joined, ended at a
// separating ";". 0 when nothing significant is left or an argument is null.
// A line that ends inside a string is error 525 unless `quietOpenString`.
int ReadLogicalLine(SourceFile* source, char* buffer, std::size_t capacity, int quietOpenString);
// Reads one token; 0 when there is none (end, NUL, string open at line end).
int ReadToken(SourceFile* source, char* buffer, std::size_t capacity, int mode);
// After ReadToken (`read` its result, `token` its buffer): when the read took
// a line end, as the token itself or after a string left open on its line,
// gives it back to the source and returns 1; otherwise 0. For readers that
// expect a word or operand, so that the line still ends there.
int UnreadLineEnd(SourceFile* source, const char* token, int read);
// Writes PendingBlanks to the output and empties it.
void FlushPendingBlanks();
