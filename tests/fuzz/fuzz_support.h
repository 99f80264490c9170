// Runs one fuzz input through the preprocessor: the text before the first
// NUL is a header read before the source, the rest the source. Returns 1
// when the call gave back a text, 0 when a fatal error stopped it.
#pragma once
#include <string>

int FuzzPreprocess(const std::string& input);

// A target's set-up: #stdout text and the trace go nowhere while fuzzing.
// 0 on success, as LLVMFuzzerInitialize returns it.
int FuzzInitialize();

// The same run with the files `name`.ch and `name`.prg in the working
// directory; reports go to the installed sink. `noError` sets NOERROR;
// a `fixedHeader` that is not empty is included first by the input's
// header. Plug-ins are refused: an input never loads a library. Returns 1
// when a text came back, which is stored in `text` when that is not null.
int FuzzRunInput(const std::string& input, const std::string& name, bool noError,
                 const std::string& fixedHeader, std::string* text);

// The line target. The input's first two bytes give an output size (0 to
// kFuzzLineMaxSize), the rest up to a NUL is the line. The line runs through
// PreProcessLine of a fresh stand-alone installation (no collected texts,
// plug-ins refused) with a small header of rules of every kind, into a
// buffer of that size and, from another fresh installation, into a large
// one. Returns "" when every oracle holds: the
// result is 0, 1 to 27 or 4015; a NUL lies within size + 1 and nothing is
// written past it (nothing at all after a stop); the short text is the
// start of the long one; the same line run twice in one installation gives
// the same text when it holds no directive. Otherwise what failed.
inline constexpr unsigned kFuzzLineMaxSize = 24576;
std::string FuzzLine(const std::string& input);

// The rules target: each line before the input's first NUL becomes a rule
// definition, its first byte choosing the directive (#command, #xcommand,
// #translate, #xtranslate or #define) and the rest its text; the lines after
// the NUL are statements. Runs as FuzzPreprocess does; the same result.
int FuzzRules(const std::string& input);
// The input of FuzzPreprocess that FuzzRules makes of `input`.
std::string FuzzRulesInput(const std::string& input);
