// Runs one fuzz input through the preprocessor: the text before the first
// NUL is a header read before the source, the rest the source. Returns 1
// when the call gave back a text, 0 when a fatal error stopped it.
#pragma once
#include <string>

int FuzzPreprocess(const std::string& input);
