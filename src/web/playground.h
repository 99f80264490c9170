// The rule playground's adapter: what the page (and the WebAssembly tests
// under Node.js) call. A run preprocesses one source as the command-line
// host does it by default, with a fresh installation of the compiler family
// each time: the settings below, the standard header, the extra headers,
// the source. It keeps the text, every diagnostic and what the run printed
// until the next run, for the page to read through plain calls (C names,
// numbers and NUL-terminated strings, nothing to free). One thread; no call may be made while a run is going on.
#pragma once

extern "C" {

// ---- the settings of the next runs (kept until PlaygroundReset)
// Forgets the settings and the last result: standard header on, no
// include directory, definition, extra header or trace, plug-ins refused.
void PlaygroundReset(void);
// Searches `dir` for include files after the source's own directory, in
// the order added. The bundled standard header's directory, "/std", is
// searched after them, and a file found there is named as written.
void PlaygroundAddIncludeDir(const char* dir);
// Defines `name` as `#define name value` would (null `value`: the empty
// text, as -D NAME); a later definition of the same name replaces it.
void PlaygroundDefine(const char* name, const char* value);
// 0: no standard header is read (--no-std-header); 1 (the default): STD.CH.
void PlaygroundUseStandardHeader(int on);
// Reads the file `name` after the standard header and before the source,
// as if the source began with #include "name" (-include); may be repeated.
void PlaygroundAddHeader(const char* name);
// 1: the host does not refuse plug-ins (--allow-plugins). This platform
// loads none all the same: #pragma PPPLUGIN is refused either way.
void PlaygroundAllowPlugins(int on);
// 1: the trace of the applied rules, with their origins, is printed
// (--trace), on standard output.
void PlaygroundSetTrace(int on);

// ---- a run
// The statuses of PlaygroundRun.
enum PlaygroundStatus { PLAYGROUND_OK = 0, PLAYGROUND_ERRORS = 1, PLAYGROUND_STOPPED = 2 };
// Preprocesses the file `sourceName` (a name in the module's file system,
// relative to its working directory or absolute); PLAYGROUND_OK when no
// error was reported, PLAYGROUND_ERRORS when one was (the text is complete
// all the same), PLAYGROUND_STOPPED when processing stopped (the text is
// then empty). What the run prints (#stdout text, the trace) goes to
// standard output, flushed before it returns.
int PlaygroundRun(const char* sourceName);
// The text of the last run, LF line ends, markers included ("" after a stop).
const char* PlaygroundOutput(void);

// ---- its diagnostics, in the order reported; `index` from 0 to count - 1
// (an index out of range gives "" or 0)
int PlaygroundDiagnosticCount(void);
// 'E' for an error, 'W' for a warning.
int PlaygroundDiagnosticSeverity(int index);
// The number, as in "PP507" (0 for a report of the adapter itself).
int PlaygroundDiagnosticNumber(int index);
// The file as the diagnostics name it ("" when the report names none).
const char* PlaygroundDiagnosticFile(int index);
// The line in that file (0 when the report names none).
int PlaygroundDiagnosticLine(int index);
const char* PlaygroundDiagnosticMessage(int index);

// ---- the explanation of one line
// Runs the file `sourceName` again with the settings above and returns the
// explanation of its statement line `line` (a line of that file, from 1):
// one JSON document following docs/explain.schema.json, whose "lines" hold
// that line's steps (rule, what each marker took, the text after each) and
// the candidate rules tried on its final text and not taken, nearest first,
// as `vrkpp --explain FILE:LINE --why-not --explain-format=json` gives them.
// "lines" is empty for a line that holds no statement of the file. Kept
// until the next call; the last run's result is left as it was.
const char* PlaygroundExplain(const char* sourceName, int line);

}  // extern "C"
