// The command-line host. In the default mode it drives the compiler family
// as a compiler would (options registered, include directories, -D
// definitions, preprocess); --standalone and --line use the stand-alone
// family and report its result codes.
#include "cli/cli.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "vrk_limits.h"
#include "vrkpp/vrkcfe.h"
#include "vrkpp/vrkerr.h"
#include "vrkpp/vrkgen.h"
#include "vrkpp/vrkpp.h"
#include "vrkpp/vrkpp_options.h"

namespace {

constexpr const char kStandardHeaderName[] = "STD.CH";  // the header the library reads by default
constexpr unsigned kLineOutputSize = 1u << 20;  // room for the output of one --line text

enum class Mode { Compiler, StandAlone, Line };

struct CliOptions {
  Mode mode = Mode::Compiler;
  std::vector<std::string> includeDirs;
  std::vector<std::string> defines;   // NAME or NAME=VALUE
  std::string header;                 // -u / --header
  bool noStdHeader = false;
  std::string output;                 // -o; "-" for standard output
  bool quiet = false;
  bool trace = false;
  std::string lineText;
  std::vector<std::string> files;
};

const char kUsage[] =
    "usage: vrkpp [-I DIR]... [-D NAME[=VALUE]]... [-u HEADER | --no-std-header]\n"
    "             [-o OUT | -o -] [-q] [--trace] FILE...\n"
    "       vrkpp --standalone [--header FILE] [-o OUT] FILE...\n"
    "       vrkpp --line TEXT [--header FILE]\n"
    "       vrkpp --help | --version\n"
    "\n"
    "Preprocesses each FILE (a .prg source) into FILE.ppo beside it.\n"
    "  -I DIR           search DIR for #include files (before $INCLUDE)\n"
    "  -D NAME[=VALUE]  define NAME, as #define NAME VALUE would\n"
    "  -u HEADER        read HEADER instead of the standard header STD.CH\n"
    "  --no-std-header  read no standard header\n"
    "  -o OUT           write the output to OUT (one FILE only); - for stdout\n"
    "  -q               no progress display on standard error\n"
    "  --trace          show each applied definition and rule on stdout\n"
    "  --standalone     use the stand-alone interface (errors stop at once)\n"
    "  --header FILE    with --standalone or --line: read FILE's definitions first\n"
    "  --line TEXT      preprocess one line and print the result\n"
    "Exit status: 0 no error, 1 errors reported or processing stopped, 2 usage\n"
    "error or unreadable file.\n";

char* Text(const std::string& s) { return const_cast<char*>(s.c_str()); }

int UsageError(const char* message, const char* arg) {
  std::fprintf(stderr, "vrkpp: %s%s%s\n", message, arg != nullptr ? ": " : "", arg != nullptr ? arg : "");
  std::fputs("Try 'vrkpp --help'.\n", stderr);
  return CliUsageError;
}

// Takes the value of an option given as "-X VALUE" or "-XVALUE".
bool TakeValue(int argc, char** argv, int& i, const char* flag, std::string& value) {
  std::size_t n = std::strlen(flag);
  if (std::strncmp(argv[i], flag, n) != 0) return false;
  if (argv[i][n] != '\0') {
    value = argv[i] + n;
    return true;
  }
  if (i + 1 >= argc) return false;
  value = argv[++i];
  return true;
}

// 0 to run, otherwise the exit status to return at once.
int ParseArguments(int argc, char** argv, CliOptions& o, bool& done) {
  done = false;
  for (int i = 1; i < argc; ++i) {
    std::string value;
    const char* a = argv[i];
    if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
      std::fputs(kUsage, stdout);
      done = true;
      return CliSuccess;
    }
    if (std::strcmp(a, "--version") == 0) {
      unsigned v = vk2PPVersion();
      std::printf("vrkpp %u.%02u.%04u\n", v >> 24, (v >> 16) & 0xFFu, v & 0xFFFFu);
      done = true;
      return CliSuccess;
    }
    if (std::strcmp(a, "--standalone") == 0) o.mode = Mode::StandAlone;
    else if (std::strcmp(a, "--no-std-header") == 0) o.noStdHeader = true;
    else if (std::strcmp(a, "-q") == 0) o.quiet = true;
    else if (std::strcmp(a, "--trace") == 0) o.trace = true;
    else if (std::strcmp(a, "--line") == 0) {
      if (i + 1 >= argc) return UsageError("--line needs a text", nullptr);
      o.mode = Mode::Line;
      o.lineText = argv[++i];
    } else if (std::strcmp(a, "--header") == 0) {
      if (i + 1 >= argc) return UsageError("--header needs a file", nullptr);
      o.header = argv[++i];
    } else if (std::strncmp(a, "-I", 2) == 0) {
      if (!TakeValue(argc, argv, i, "-I", value)) return UsageError("-I needs a directory", nullptr);
      o.includeDirs.push_back(value);
    } else if (std::strncmp(a, "-D", 2) == 0) {
      if (!TakeValue(argc, argv, i, "-D", value) || value.empty() || value[0] == '=')
        return UsageError("-D needs a name", nullptr);
      o.defines.push_back(value);
    } else if (std::strncmp(a, "-u", 2) == 0) {
      if (!TakeValue(argc, argv, i, "-u", value)) return UsageError("-u needs a header", nullptr);
      o.header = value;
    } else if (std::strncmp(a, "-o", 2) == 0) {
      if (!TakeValue(argc, argv, i, "-o", value)) return UsageError("-o needs a file", nullptr);
      o.output = value;
    } else if (a[0] == '-' && a[1] != '\0') {
      return UsageError("unknown option", a);
    } else {
      o.files.push_back(a);
    }
  }
  if (o.mode == Mode::Line) return CliSuccess;
  if (o.files.empty()) return UsageError("no input file", nullptr);
  if (!o.output.empty() && o.files.size() > 1) return UsageError("-o takes a single input file", nullptr);
  if (o.noStdHeader && !o.header.empty()) return UsageError("-u and --no-std-header exclude each other", nullptr);
  return CliSuccess;
}

// 1 when `file` is a regular file that opens; otherwise a message with the
// reason (a FIFO or device is refused without waiting on it).
bool Readable(const std::string& file) {
  char reason[128] = "";
  std::FILE* f = PlatformOpenRead(file.c_str(), reason, sizeof reason);
  if (f == nullptr) {
    std::fprintf(stderr, "vrkpp: cannot read %s (%s)\n", file.c_str(), reason);
    return false;
  }
  std::fclose(f);
  return true;
}

// The options a compiler registers before calling the preprocessor.
void RegisterCompilerOptions(const CliOptions& o) {
  InitOptions();
  OptionNew(OptNoError, Text("NOERROR"), 0, 0);
  OptionNew(OptErrorFile, Text("ERR:"), 0, 1);
  OptionNew(OptNoRequiredFiles, Text("M"), 0, 0);
  OptionNew(OptPpoOutput, Text("P"), 0, 0);
  OptionNew(OptQuiet, Text("Q"), o.quiet || !PlatformIsTerminal(stderr) ? 1 : 0, 0);
  OptionNew(OptStdHeader, Text("U"), 0, 1);
  if (!o.header.empty()) OptionSetString(OptStdHeader, Text(o.header));
  if (o.noStdHeader) OptionSetString(OptStdHeader, nullptr);
  if (o.trace) OptionSet(OptTrace, 1);
  std::string home = CliStandardHeaderDirectory();
  OptionNew(OptHostHeaderDir, Text("HOSTDIR"), 0, 1);
  if (!home.empty()) OptionSetString(OptHostHeaderDir, Text(home));
}

// The search for one source: its own directory, -I, "INCLUDE"; the
// directory of the bundled standard header is searched after these.
void AddIncludeDirs(const CliOptions& o, const std::string& file) {
  std::size_t slash = file.find_last_of("\\/");
  if (slash != std::string::npos) {
    std::string own = file.substr(0, slash == 0 ? 1 : slash);
    DMM_addIncludePath(Text(own));
  }
  for (const std::string& dir : o.includeDirs) DMM_addIncludePath(Text(dir));
  if (const char* env = std::getenv("INCLUDE")) {
    std::string all = env;
    std::size_t start = 0;
    while (start <= all.size()) {
      std::size_t end = all.find(';', start);
      if (end == std::string::npos) end = all.size();
      std::string piece = all.substr(start, end - start);
      if (!piece.empty()) DMM_addIncludePath(Text(piece));
      start = end + 1;
    }
  }
}

void DefineIdentifiers(const CliOptions& o) {
  for (const std::string& d : o.defines) {
    std::size_t eq = d.find('=');
    std::string name = d.substr(0, eq);
    if (eq == std::string::npos) {
      DMM_defineIdent(Text(name), nullptr);
    } else {
      std::string value = d.substr(eq + 1);
      DMM_defineIdent(Text(name), Text(value));
    }
  }
}

bool WriteOutput(const std::string& target, const struct CodeBuf* text) {
  if (target == "-") {
    std::fwrite(text->bytes, 1, text->count, stdout);
    std::fflush(stdout);
    return true;
  }
  char reason[128] = "";
  if (PlatformWriteText(target.c_str(), text->bytes, text->count, reason, sizeof reason)) return true;
  std::fprintf(stderr, "vrkpp: cannot write %s (%s)\n", target.c_str(), reason);
  return false;
}

int RunCompiler(const CliOptions& o) {
  for (const std::string& file : o.files)
    if (!Readable(file)) return CliUsageError;
  if (!InstallPreProcessor()) return CliErrors;
  RegisterCompilerOptions(o);
  DefineIdentifiers(o);
  Vk2ResetCounts();
  int status = CliSuccess;
  for (const std::string& file : o.files) {
    AddIncludeDirs(o, file);
    struct CodeBuf* text = preprocess(Text(file), o.output.empty() ? 1 : 0);
    if (text == nullptr) {
      std::fprintf(stderr, "vrkpp: %s: processing stopped\n", file.c_str());
      status = CliErrors;
      continue;
    }
    if (!o.output.empty() && !WriteOutput(o.output, text)) status = CliErrors;
    CodeBufDelete(&text);
  }
  UninstallPreProcessor();
  if (Vk2ErrorCount() > 0) status = CliErrors;
  return status;
}

// The output name of a stand-alone run: the extension replaced by ".ppo".
std::string PpoName(const std::string& file) {
  std::size_t base = file.find_last_of("\\/");
  std::size_t dot = file.rfind('.');
  if (dot == std::string::npos || (base != std::string::npos && dot < base)) return file + ".ppo";
  return file.substr(0, dot) + ".ppo";
}

constexpr int kStopControlCharacter = 514 - 500;  // a stand-alone source that opened holds one
constexpr int kStopOutputUnwritable = 524 - 500;

// A stop's message names what the host knows: the output file of 524, the
// source of 514; the other messages leave their name out.
int ReportResult(const char* what, int result, const char* output = nullptr) {
  if (result == VRKPP_OK) return CliSuccess;
  if (result == VRKPP_SOURCE_UNREADABLE) {
    std::fprintf(stderr, "vrkpp: cannot read %s\n", what);
    return CliUsageError;
  }
  if (result == VRKPP_SETUP_FAILURE) {
    std::fprintf(stderr, "vrkpp: %s: the preprocessor could not be set up\n", what);
    return CliErrors;
  }
  char message[512];
  char detail[512] = "";
  if (result == kStopControlCharacter) std::snprintf(detail, sizeof detail, "a control character in '%s'", what);
  if (result == kStopOutputUnwritable && output != nullptr) std::snprintf(detail, sizeof detail, "%s", output);
  Vk2FormatMessage(static_cast<int>(0xC0000000u + 500u + static_cast<unsigned>(result)), detail, nullptr,
                   message, sizeof message);
  std::fprintf(stderr, "vrkpp: %s: stopped by error PP%d: %s\n", what, 500 + result, message);
  return CliErrors;
}

int RunStandAlone(const CliOptions& o) {
  int status = ReportResult(o.header.empty() ? "install" : o.header.c_str(),
                            PreProcessorInstall(o.header.empty() ? nullptr : Text(o.header)));
  if (status == CliSuccess) {
    for (const std::string& file : o.files) {
      std::string out = o.output.empty() ? PpoName(file) : o.output;
      int s = ReportResult(file.c_str(), PreProcessFile(Text(file), Text(out)), out.c_str());
      if (s > status) status = s;
    }
  }
  PreProcessorUninstall();
  return status;
}

int RunLine(const CliOptions& o) {
  int status = ReportResult(o.header.empty() ? "install" : o.header.c_str(),
                            PreProcessorInstall(o.header.empty() ? nullptr : Text(o.header)));
  if (status == CliSuccess) {
    std::vector<char> out(kLineOutputSize + 1);
    status = ReportResult("line", PreProcessLine(Text(o.lineText), out.data(), kLineOutputSize));
    if (status == CliSuccess) std::printf("%s\n", out.data());
  }
  PreProcessorUninstall();
  return status;
}

// 1 when `dir` holds the standard header as a regular file.
bool HoldsStandardHeader(const char* dir) {
  char header[kPathCapacity];
  return PlatformJoinPath(header, sizeof header, dir, kStandardHeaderName) &&
         PlatformFileKindOf(header) == PLATFORM_REGULAR;
}

}  // namespace

std::string CliStandardHeaderDirectory() {
  char exeDir[kPathCapacity];
  if (!PlatformExecutableDirectory(exeDir, sizeof exeDir)) return {};
  if (HoldsStandardHeader(exeDir)) return exeDir;
  char up[kPathCapacity], share[kPathCapacity], shared[kPathCapacity];
  if (PlatformJoinPath(up, sizeof up, exeDir, "..") && PlatformJoinPath(share, sizeof share, up, "share") &&
      PlatformJoinPath(shared, sizeof shared, share, "vrkpp") && HoldsStandardHeader(shared))
    return shared;
  return {};
}

int VrkppMain(int argc, char** argv) {
  CliOptions options;
  bool done = false;
  int status = ParseArguments(argc, argv, options, done);
  if (done || status != CliSuccess) return status;
  switch (options.mode) {
    case Mode::StandAlone: return RunStandAlone(options);
    case Mode::Line: return RunLine(options);
    case Mode::Compiler: break;
  }
  return RunCompiler(options);
}
