// The plug-in directive and the loading of plug-ins through the platform
// layer. Its three errors go to the host directly, after the console is
// cleared and standard output flushed, so that NOERROR never stops here.
#include "directives/plugin.h"

#include <cstdio>
#include <cstring>
#include "platform/platform.h"
#include "source/diagnostics.h"
#include "source/source_file.h"
#include "vrk_limits.h"
#include "vrkpp/vrkcfe.h"
#include "vrkpp/vrkerr.h"
#include "vrkpp/vrkpp_options.h"

namespace {

// Before a report goes to the host: no progress display, no pending output.
void PrepareHostReport() {
  ConsoleClearForMessages();
  std::fflush(stdout);
}

const char* SkipBlanksAndTabs(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

// Reads a double-quoted name at `p` into `name` (kPluginNameCapacity
// bytes) and moves `p` past its closing quote; 0 when a quote is missing,
// or a 512th character stands where the closing quote must be.
int ReadQuotedName(const char*& p, char* name) {
  if (*p != '"') return 0;
  ++p;
  std::size_t n = 0;
  while (n + 1 < kPluginNameCapacity && *p != '\0' && *p != '"') name[n++] = *p++;
  name[n] = '\0';
  if (*p != '"') return 0;
  ++p;
  return 1;
}

// Moves `p` past `c` and the blanks after it; 0 when `c` is not at `p`.
int Expect(const char*& p, char c) {
  if (*p != c) return 0;
  p = SkipBlanksAndTabs(p + 1);
  return 1;
}

// ( "library" , "entry" ), blanks and tabs between the parts; what
// follows the ")" is not looked at.
bool ParsePluginClause(const char* text, char* library, char* entry) {
  const char* p = SkipBlanksAndTabs(text);
  if (!Expect(p, '(') || !ReadQuotedName(p, library)) return false;
  p = SkipBlanksAndTabs(p);
  if (!Expect(p, ',') || !ReadQuotedName(p, entry)) return false;
  return *SkipBlanksAndTabs(p) == ')';
}

}  // namespace

void LoadPlugin(char* library, char* entry, SourceFile* source) {
  if (!kPlatformLoadsLibraries || OptionIsSet(OptPluginsRefused)) {
    PrepareHostReport();
    Vk2Va1Error(ErrorCode(ErrPluginRefused), source->name, source->line, 0, library);
    return;
  }
  void* handle = PlatformLoadLibrary(library);
  if (handle == nullptr) {
    PrepareHostReport();
    Vk2Va1Error(ErrorCode(ErrPluginLoad), source->name, source->line, 0, library);
    return;
  }
  void* function = PlatformFindSymbol(handle, entry);
  if (function == nullptr) {
    PrepareHostReport();
    Vk2Va2Error(ErrorCode(ErrPluginEntry), source->name, source->line, 0, entry, library);
    return;
  }
  PluginHook() = reinterpret_cast<PluginHookFunction>(function);
}

void PluginDirective(const char* text, SourceFile* source) {
  char library[kPluginNameCapacity];
  char entry[kPluginNameCapacity];
  if (!ParsePluginClause(text, library, entry)) {
    PrepareHostReport();
    Vk2Error(ErrorCode(ErrPluginClause), source->name, source->line, nullptr, 0);
    return;
  }
  LoadPlugin(library, entry, source);
}

PluginCallScope::PluginCallScope() : hookBefore(PluginHook()) {}

PluginCallScope::~PluginCallScope() {
  if (OptionIsSet(OptPluginsPerCall)) PluginHook() = hookBefore;
}
