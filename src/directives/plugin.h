// Plug-ins: #pragma PPPLUGIN("library", "entry") loads a dynamic library
// and takes one of its functions as the hook that the line processor
// offers every statement line to. Loaded libraries are never released.
#pragma once
#include "source/context.h"

struct SourceFile;

// The hook a plug-in exports (C calling convention). `line` is the
// statement line, NUL-terminated in a buffer of kStatementCapacity bytes;
// through `result` the hook may answer a text, valid until the caller has
// copied or written it. Result 1: the text replaces the line (at most
// 20479 characters); 2: the text is the line's output and nothing else is
// done with the line; anything else: the line goes on unchanged.
typedef int (*PluginHookFunction)(char* line, char** result);

// The hook of the plug-in loaded last, or null while none is loaded.
inline PluginHookFunction& PluginHook() { return ContextPartOf<PluginHookFunction>(PartPlugin); }

// Loads `library` and finds `entry` in it; on success the function becomes
// PluginHook (an earlier plug-in's library stays loaded). A library that
// cannot be loaded is error 526, a missing entry point 527 (the library
// stays loaded), and with option OptPluginsRefused nothing is loaded and
// the report is 258; each goes straight to the host at `source`'s name
// and line, never stops processing, and leaves PluginHook as it was.
void LoadPlugin(char* library, char* entry, SourceFile* source);
// The plug-in form of #pragma: `text` is what follows the word "PPPLUGIN"
// in the source text. Parses ( "library" , "entry" ) with blanks and tabs
// between the parts, reading nothing from the source; a name runs to its
// closing quote across line ends, 511 characters at most. Anything after
// the ")" is ignored. A malformed clause is error 257, reported straight
// to the host without stopping; otherwise LoadPlugin runs.
void PluginDirective(const char* text, SourceFile* source);

// Held around a processing call: with option OptPluginsPerCall, the hook
// of a plug-in loaded during the call is dropped when it ends (the hook in
// force before the call comes back), however the call ends.
struct PluginCallScope {
  PluginHookFunction hookBefore;
  PluginCallScope();
  ~PluginCallScope();
  PluginCallScope(const PluginCallScope&) = delete;
  PluginCallScope& operator=(const PluginCallScope&) = delete;
};
