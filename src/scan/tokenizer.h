// The text tokenizer: tokens of a statement text in memory, and the split
// of a line into its ";"-separated statements.
#pragma once
#include <cstddef>

enum TokenMode : int {
  TokenRuleMode = 0,    // "[" ... "(" is not a bracket string
  TokenDefineMode = 1,
};

// The length of the token at `text` (0 for an empty text or a capacity of
// 0): the token's text is that many characters of `text`. Fatal error 523
// when it would not fit `capacity` with its NUL. `operand` is nonzero on
// entry after an operand and is 1 on return after a word.
std::size_t TokenSpanAt(const char* text, std::size_t capacity, int& operand, int mode);
// Copies the tokens of one statement from `position` up to the next ";"
// token. 1 when it stopped at a ";", 0 at the end of the text.
int ReadStatement(const char*& position, char* buffer, std::size_t capacity);
