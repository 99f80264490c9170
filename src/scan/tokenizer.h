// The text tokenizer: the split of a statement text held in memory into its
// ";"-separated statements. Where each token ends is decided by
// scan/token_end.h, which this header brings along.
#pragma once
#include <cstddef>
#include "scan/token_end.h"

// Copies the tokens of one statement from `position` up to the next ";"
// token. 1 when it stopped at a ";", 0 at the end of the text.
int ReadStatement(const char*& position, char* buffer, std::size_t capacity);
