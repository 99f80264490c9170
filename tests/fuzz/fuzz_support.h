// Runs one fuzz input through the preprocessor: the text before the first
// NUL is a header read before the source, the rest the source. Returns 1
// when the call gave back a text, 0 when a fatal error stopped it.
#pragma once
#include <string>

int FuzzPreprocess(const std::string& input);

// The same run with the files `name`.ch and `name`.prg in the working
// directory; reports go to the installed sink. `noError` sets NOERROR;
// a `fixedHeader` that is not empty is included first by the input's
// header. Returns 1 when a text came back, which is stored in `text` when
// that is not null.
int FuzzRunInput(const std::string& input, const std::string& name, bool noError,
                 const std::string& fixedHeader, std::string* text);
