// The exported functions of both families. Each arms the stop: a FatalStop
// thrown from any depth is caught here, the owners on the way having freed
// their sources, outputs and lists, and no exception leaves an export.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "source/context.h"
#include "directives/directive.h"
#include "directives/plugin.h"
#include "interface/driver.h"
#include "interface/library_state.h"
#include "interface/rule_listing.h"
#include "interface/version.h"
#include "platform/platform.h"
#include "rules/compile_support.h"
#include "rules/pattern.h"
#include "source/diagnostics.h"
#include "source/memory.h"
#include "source/output.h"
#include "source/source_file.h"
#include "statements/text_block.h"
#include "tables/symbol_table.h"
#include "vrk_scope_guard.h"
#include "vrkpp/vrkcfe.h"
#include "vrkpp/vrkpp_options.h"
#include "vrkpp/vrkerr.h"
#include "vrkpp/vrkgen.h"
#include "vrkpp/vrkpp.h"

namespace {

constexpr char kUntitledOutput[] = "UNTITLED.PPO";
constexpr char kUntitledFile[] = "UNTITLED";
constexpr char kStandardHeader[] = "STD.CH";
constexpr char kIncludeVariable[] = "INCLUDE";

// Holds the lock for a scope.
using LockHold = ScopeGuard<PlatformLock, PlatformLockRelease>;

// Forgets what a stopped call may have left half done.
void ResetCallState() {
  gContext->source.includeDepth = 0;
  gContext->source.pendingBlanks[0] = '\0';
  gContext->side.textIntoPending = 0;
  FixListDelete(&RequiredFiles());
}

// The stop value of running out of memory, reported as any such stop is
// (a host library's container that could not grow, say).
int MemoryStopValue() {
  try {
    MemoryExhausted();
  } catch (const FatalStop& stop) {
    return stop.value;
  }
}

// Runs `body`: its result, or the value of the stop that ended it; running
// out of memory is such a stop. The owners on the way have freed what the
// call held.
template <typename Body>
int Guarded(Body body) {
  try {
    return body();
  } catch (const FatalStop& stop) {
    return stop.value;
  } catch (const std::bad_alloc&) {
    return MemoryStopValue();
  }
}

// Runs `body` with the stop armed, the call state reset before it and again
// after a stop: the result is the body's, or the stop value. No exception
// leaves it.
template <typename Body>
int ArmedCall(Body body) {
  DriverConnectLayers();
  PluginCallScope plugins;
  ResetCallState();
  OutputForgetReads(false);  // the installation's stay
  const int result = Guarded(body);
  if (result != VRKPP_OK) ResetCallState();
  return result;
}

// Runs `body` before the lock is taken, where nothing may be reported:
// running out of memory gives false.
template <typename Body>
bool BeforeTheLock(Body body) {
  QuietMemoryScope quiet;
  return Guarded([&] {
    body();
    return VRKPP_OK;
  }) == VRKPP_OK;
}

// The options of a stand-alone installation, afresh; a host's refusal of
// plug-ins outlives the fresh start.
void RegisterStandAloneOptions() {
  const bool pluginsRefused = OptionIsSet(OptPluginsRefused) != 0;
  InitOptions();
  if (pluginsRefused) OptionNew(OptPluginsRefused, const_cast<char*>("NOPLUGINS"), 1, 0);
  OptionNew(OptNoError, const_cast<char*>("NOERROR"), 1, 0);
  OptionNew(OptErrorFile, const_cast<char*>("ERR:"), 0, 1);
  OptionNew(OptNoRequiredFiles, const_cast<char*>("M"), 0, 0);
  OptionNew(OptPpoOutput, const_cast<char*>("P"), 0, 0);
  OptionNew(OptQuiet, const_cast<char*>("Q"), 1, 0);
  OptionNew(OptStdHeader, const_cast<char*>("U"), 0, 1);
}

// Adds each non-empty ";"-separated piece of "INCLUDE".
void AddEnvironmentIncludeDirs() {
  const char* value = std::getenv(kIncludeVariable);
  if (value == nullptr) return;
  std::size_t n = std::strlen(value);
  ScopeGuard<void, ndbgfree> copy(MemoryAlloc(n + 1));
  std::memcpy(copy.held, value, n + 1);
  for (char* piece = static_cast<char*>(copy.held); piece != nullptr;) {
    char* next = std::strchr(piece, ';');
    if (next != nullptr) *next++ = '\0';
    if (*piece != '\0') IncludeDirsAdd(piece);  // as DMM_addIncludePath adds it, a stop kept
    piece = next;
  }
}

void ReadInstallHeader(char* headerFile) {
  OutputGuard output(OutputCreate(kUntitledOutput));
  SetCurrentFileName(kUntitledFile);
  SourceInclude(headerFile, kUntitledFile, 1);
}

// The output name of `fileName`: in the part after the last "\" or "/",
// the extension from the last "." becomes ".ppo" (appended when there is
// none). 0 when it would not fit in `size` bytes.
int DeriveOutputName(const char* fileName, char* out, std::size_t size) {
  const char* base = fileName;
  for (const char* p = fileName; *p != '\0'; ++p)
    if (*p == '\\' || *p == '/') base = p + 1;
  const char* dot = std::strrchr(base, '.');
  std::size_t stem = dot != nullptr ? static_cast<std::size_t>(dot - fileName) : std::strlen(fileName);
  if (stem + 5 > size) return 0;
  std::memcpy(out, fileName, stem);
  std::memcpy(out + stem, ".ppo", 5);
  return 1;
}

void ReportUnreadableSource(const char* fileName, const char* reason) {
  char text[kFileNameCapacity + kReasonCapacity + 32];
  std::snprintf(text, sizeof text, "cannot open or read '%s' (%s)", fileName, reason);
  PpError(ErrSourceUnreadable, 0, text);
}

void ReadStandardHeader(char* fileName) {
  const char* header = kStandardHeader;
  if (OptionIsSet(OptStdHeader)) header = OptionGetString(OptStdHeader);
  if (header != nullptr) SourceInclude(header, fileName, 1, IncludeAsWrittenFirst, VK2_SOURCE_HEADER);
}

// Calls `use` with each line of the string value of option `id` (empty
// lines skipped), when the option is set.
template <typename Use>
void ForEachOptionLine(int id, Use use) {
  const char* list = OptionIsSet(id) ? OptionGetString(id) : nullptr;
  if (list == nullptr) return;
  std::string all = list;
  for (std::size_t start = 0; start < all.size();) {
    std::size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    if (end > start) use(all.substr(start, end - start));
    start = end + 1;
  }
}

// A host's headers after the standard one, each as if the source began
// with #include "FILE".
void ReadExtraHeaders(char* fileName) {
  ForEachOptionLine(OptExtraHeaders, [fileName](const std::string& name) { SourceInclude(name.c_str(), fileName, 1); });
}

// A host's -U: the newest definition of each name is switched off, the
// predefined identifiers included.
void UndefineHostNames() {
  ForEachOptionLine(OptUndefine, [](const std::string& name) { SymbolTableUndefine(Tables().defineTable, name.c_str()); });
}

// The source (loaded) after the headers, the required files, and the .ppo
// when asked for; the output's text.
struct CodeBuf* RunSourceWithHeaders(SourceGuard& source, OutputGuard& output, char* fileName,
                                     unsigned long writePpo, bool named) {
  gContext->source.currentLine = 1;
  DefinePredefinedIdentifiers();
  if (OptionIsSet(OptProfile)) DMM_defineIdent(const_cast<char*>("__VRK_PROFILE__"), nullptr);
  UndefineHostNames();
  ReadStandardHeader(fileName);
  ReadExtraHeaders(fileName);
  if (OptionIsSet(OptListRules)) {
    RuleListingWrite(stdout);  // the host asked for the rules, not for the source
    SourceFree(source.release());
    return output.release();
  }
  RunDriver(source.held);
  ProcessRequiredFiles();
  if (writePpo != 0) {
    if (named)
      OutputWrite(output.out, fileName);
    else
      PpErrorBecause(ErrOutputUnwritable, 0, fileName, "the output name would be longer than 255 characters");
  }
  SourceFree(source.release());
  if (!OptionIsSet(OptQuiet)) std::fputc('\n', stderr);
  return output.release();
}

// A stop leaves in `*stoppedText` the text written up to it, when the host
// keeps stopped texts (OptKeepStoppedText).
struct CodeBuf* PreprocessFile(char* fileName, unsigned long writePpo, struct CodeBuf** stoppedText) {
  // The name is current before the load, so that a report that the file
  // cannot be read does not carry the previous file's name.
  SetCurrentFileName(fileName);
  ProgressSetUp();
  SourceGuard source(SourceCreateForFile(fileName));
  if (source.held == nullptr) {
    PpError(ErrNoRecord, 0, fileName);
    return nullptr;
  }
  char reason[kReasonCapacity];
  if (!SourceLoad(source.held, reason, sizeof reason)) {
    ReportUnreadableSource(fileName, reason);
    return nullptr;  // such a source holds no text to read
  }
  OutputNoteRead(fileName);
  char outputName[kFileNameCapacity];
  bool named = DeriveOutputName(fileName, outputName, sizeof outputName);
  OutputGuard output(OutputCreate(named ? outputName : ""));
  try {
    return RunSourceWithHeaders(source, output, fileName, writePpo, named);
  } catch (const FatalStop&) {
    if (OptionIsSet(OptKeepStoppedText)) *stoppedText = output.release();
    throw;
  }
}

}  // namespace

extern "C" {

unsigned vk2PPVersion(void) { return kVersionWord; }

int PreProcessorInstall(char* headerFile) {
  LibraryContext* context = ContextOfThread();
  PlatformLock* lock = LibraryInstallBegin(context);
  if (lock == nullptr) return VRKPP_SETUP_FAILURE;
  ContextEnter(context);  // the new lock is held: the installation's context may be used
  TablesDestroy();  // the tables of a compiler-family installation before it
  bool created = false;
  if (!BeforeTheLock([&] { created = TablesCreate() != 0; }) || !created) {
    TablesDestroy();
    LibraryInstallUndo();
    return VRKPP_SETUP_FAILURE;
  }
  LockHold hold(lock);
  gContext->side.optionalDepth = 0;
  OutputForgetReads(true);
  RegisterStandAloneOptions();
  // A stop from here on (the header's, or running out of memory) is the
  // result; the library stays installed.
  const int result = ArmedCall([&] {
    DefinePredefinedIdentifiers();
    AddEnvironmentIncludeDirs();
    if (headerFile != nullptr) ReadInstallHeader(headerFile);
    return VRKPP_OK;
  });
  OutputKeepReadsForInstallation();  // no later call's output may replace the header or what it included
  return result;
}

int PreProcessFile(char* sourceFile, char* outputFile) {
  LibraryCall call;  // declared first: left after the lock is given back
  if (call.lock == nullptr || sourceFile == nullptr) return VRKPP_SETUP_FAILURE;
  SourceGuard source(nullptr);
  int loaded = 0;
  if (!BeforeTheLock([&] {
        source.held = SourceCreateForFile(sourceFile);
        loaded = SourceLoad(source.held);
      }))
    return VRKPP_SETUP_FAILURE;
  if (!loaded) return VRKPP_SOURCE_UNREADABLE;
  if (!PlatformLockWait(call.lock)) return VRKPP_SETUP_FAILURE;
  LockHold hold(call.lock);
  if (!LibraryCallMayRun()) return VRKPP_SETUP_FAILURE;
  ContextEnter(call.context);
  ProgressSetUp();  // reads the options, which only the holder of the lock may touch
  return ArmedCall([&] {
    OutputGuard output(OutputCreate(outputFile != nullptr ? outputFile : kUntitledOutput));
    if (outputFile != nullptr) {
      OptionNew(OptPpoOutput, const_cast<char*>("P"), 1, 0);
      SetCurrentFileName(sourceFile);
      gContext->source.currentLine = 1;
    }
    RunDriver(source.held);
    SourceFree(source.release());
    if (outputFile != nullptr) OutputWrite(output.out, sourceFile);
    return VRKPP_OK;
  });
}

int PreProcessLine(char* line, char* outBuffer, unsigned size) {
  LibraryCall call;  // declared first: left after the lock is given back
  if (call.lock == nullptr || line == nullptr || outBuffer == nullptr) return VRKPP_SETUP_FAILURE;
  SourceGuard source(nullptr);
  if (!BeforeTheLock([&] { source.held = SourceCreateForText(line, 0); })) return VRKPP_SETUP_FAILURE;
  if (!PlatformLockWait(call.lock)) return VRKPP_SETUP_FAILURE;
  LockHold hold(call.lock);
  if (!LibraryCallMayRun()) return VRKPP_SETUP_FAILURE;
  ContextEnter(call.context);
  return ArmedCall([&] {
    OutputGuard output(OutputCreate(kUntitledOutput));
    RunDriver(source.held);
    SourceFree(source.release());
    const struct CodeBuf* text = output.out->text;
    std::size_t n = text->count < size ? text->count : size;
    std::memcpy(outBuffer, text->bytes, n);
    outBuffer[n] = '\0';
    return VRKPP_OK;
  });
}

namespace {

// What an installation holds beside the lock.
void FreeInstalledState() {
  TablesDestroy();
  OutputForgetReads(true);
  IncludeDirsClear();
  FixListDelete(&RequiredFiles());
}

}  // namespace

// Waits for the running call (the lock), refusing every later one with
// 4015, frees the state while it holds the lock, and closes the lock once
// every refused call has left it, the state being the installation's
// context's. Without a stand-alone installation it frees what a
// compiler-family one left in the thread's context, as before.
int PreProcessorUninstall(void) {
  PlatformLock* lock = nullptr;
  bool installed = false;
  LibraryContext* context = nullptr;
  LibraryUninstallBegin(&lock, &installed, &context);
  if (lock == nullptr) {
    if (!installed) {
      ContextEnter(ContextOfThread());
      FreeInstalledState();
    }
    return VRKPP_OK;
  }
  const bool held = PlatformLockWait(lock) != 0;
  ContextEnter(context);
  FreeInstalledState();
  if (held) PlatformLockRelease(lock);
  LibraryUninstallEnd();
  return VRKPP_OK;
}

}  // extern "C"

// Each export of the compiler family runs in the calling thread's context;
// the host makes its calls one at a time.

// Out of memory, the tables are not made (515, reported as running out of
// memory) and the call gives 0.
int InstallPreProcessor() {
  ContextEnter(ContextOfThread());
  TablesDestroy();  // a second installation starts afresh instead of leaking the first
  OutputForgetReads(true);
  int created = 0;
  const int result = Guarded([&] {
    created = TablesCreate();
    if (!created) PpError(ErrNoRecord, 0, nullptr);
    return VRKPP_OK;
  });
  if (result != VRKPP_OK || !created) {
    TablesDestroy();
    return 0;
  }
  gContext->side.optionalDepth = 0;
  return 1;
}

// Out of memory (reported), the directory is not added.
void DMM_addIncludePath(char* directory) {
  ContextEnter(ContextOfThread());
  Guarded([&] {
    IncludeDirsAdd(directory);
    return VRKPP_OK;
  });
}

// Out of memory (reported), nothing is defined; the result is 1 as always.
int DMM_defineIdent(char* name, char* value) {
  ContextEnter(ContextOfThread());
  Guarded([&] {
    DefineIdentifier(name, value, nullptr);
    return VRKPP_OK;
  });
  return 1;
}

struct CodeBuf* preprocess(char* fileName, unsigned long writePpo) {
  if (fileName == nullptr) return nullptr;
  ContextEnter(ContextOfThread());
  struct CodeBuf* text = nullptr;
  struct CodeBuf* stoppedText = nullptr;
  const int result = ArmedCall([&] {
    text = PreprocessFile(fileName, writePpo, &stoppedText);
    return VRKPP_OK;
  });
  // Emptied on every way out: the caller adds its directories again for the
  // next call, and a stopped call must not leave the old ones in front.
  IncludeDirsClear();
  OptionSet(OptStopped, result != VRKPP_OK ? 1 : 0);
  return result != VRKPP_OK ? stoppedText : text;
}

int UninstallPreProcessor() {
  ContextEnter(ContextOfThread());
  TablesDestroy();
  OutputForgetReads(true);
  return 1;
}
