// One fuzz input through the compiler family in the working directory, with
// every diagnostic swallowed. Standard output is the caller's affair.
#include "fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>
#include <unistd.h>
#include "directives/collect.h"
#include "source/source_file.h"
#include "vrkpp/vrkcfe.h"
#include "vrkpp/vrkerr.h"
#include "vrkpp/vrkgen.h"
#include "vrkpp/vrkpp.h"
#include "vrkpp/vrkpp_options.h"
#include "vrk_limits.h"

namespace {

void Silent(int, int, const char*, int, const char*) {}

// An input must never load a library of its choice (a "system" hook would
// run its statements as commands).
void RefusePlugins() { OptionNew(OptPluginsRefused, const_cast<char*>("NOPLUGINS"), 1, 0); }

void WriteFile(const char* name, const std::string& bytes) {
  std::FILE* f = std::fopen(name, "wb");
  if (f == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

}  // namespace

int FuzzRunInput(const std::string& input, const std::string& name, bool noError,
                 const std::string& fixedHeader, std::string* text) {
  std::size_t nul = input.find('\0');
  std::string header = nul == std::string::npos ? std::string() : input.substr(0, nul);
  std::string source = nul == std::string::npos ? input : input.substr(nul + 1);
  std::string headerName = name + ".ch";
  std::string sourceName = name + ".prg";
  WriteFile(headerName.c_str(), fixedHeader.empty() ? header : "#include \"" + fixedHeader + "\"\n" + header);
  WriteFile(sourceName.c_str(), source);
  InstallPreProcessor();
  InitOptions();
  if (noError) OptionNew(OptNoError, const_cast<char*>("NOERROR"), 0, 0);
  OptionNew(OptQuiet, const_cast<char*>("Q"), 1, 0);
  OptionNew(OptStdHeader, const_cast<char*>("U"), 0, 1);
  RefusePlugins();
  OptionSetString(OptStdHeader, headerName.data());
  struct CodeBuf* result = preprocess(sourceName.data(), 0);
  int gave = result != nullptr ? 1 : 0;
  if (result != nullptr && text != nullptr) text->assign(result->bytes, result->count);
  CodeBufDelete(&result);
  IncludeDirsClear();
  UninstallPreProcessor();
  CollectResetForTests();
  return gave;
}

int FuzzInitialize() { return std::freopen("/dev/null", "w", stdout) == nullptr ? 1 : 0; }

int FuzzPreprocess(const std::string& input) {
  // Parallel fuzzing processes share the directory: names of their own.
  // VRKPP_FUZZ_HEADER names a fixed header (the standard one, say) that
  // the input's own header includes first.
  const char* fixed = std::getenv("VRKPP_FUZZ_HEADER");
  Vk2SetReportSink(Silent);
  int gave = FuzzRunInput(input, "fuzz_" + std::to_string(getpid()), true, fixed != nullptr ? fixed : "", nullptr);
  Vk2SetReportSink(nullptr);
  return gave;
}

namespace {

// The line target's header: a rule of every kind and marker form, none of
// whose results matches a rule again.
constexpr const char kLineHeader[] =
    "#define PI 3.14\n"
    "#define TWICE(x) (x) + (x)\n"
    "#command SAY <x> [AT <r>, <c>] => QOut(<x>) [; SetPos(<r>, <c>)]\n"
    "#xcommand LIST <v,...> [TO <f>] => ListOf({<v>}, <\"f\">)\n"
    "#translate SQR(<n>) => ((<n>) * (<n>))\n"
    "#xtranslate SEND <m>(<a,...>) => Dispatch(<\"m\">, <a>)\n"
    "#command SET MODE <x:ON,OFF,&> => SetMode(<(x)>)\n"
    "#command WILD <*rest*> => WildText(<\"rest\">)\n"
    "#command BLANK <#w> [NEXT <y>] => BlankOf(<w>, <{y}>, <.y.>)\n";

constexpr unsigned kLongOutput = 1u << 20;
constexpr unsigned kGuard = 64;  // bytes past the end of the caller's buffer that must stay as they were
constexpr char kUnwritten = '\x5A';

const std::string& LineHeaderFile() {
  static const std::string name = [] {
    std::string n = "fuzz_line_" + std::to_string(getpid()) + ".ch";
    WriteFile(n.c_str(), kLineHeader);
    return n;
  }();
  return name;
}

struct LineRun {
  int result;
  std::vector<char> buffer;  // size + 1 bytes for the call, then the guard
};

bool ValidResult(int r) { return r == VRKPP_OK || (r >= 1 && r <= 27) || r == VRKPP_SETUP_FAILURE; }

LineRun RunLine(const std::string& line, unsigned size) {
  LineRun run{0, std::vector<char>(size + 1 + kGuard, kUnwritten)};
  run.result = PreProcessLine(const_cast<char*>(line.c_str()), run.buffer.data(), size);
  return run;
}

// What is wrong with one call's buffer, or "".
std::string CheckBuffer(const LineRun& run, unsigned size) {
  if (!ValidResult(run.result)) return "result " + std::to_string(run.result);
  const std::size_t written = run.result == VRKPP_OK ? size + 1 : 0;
  if (run.result == VRKPP_OK && std::memchr(run.buffer.data(), '\0', size + 1) == nullptr)
    return "no NUL within size + 1";
  for (std::size_t i = written; i < run.buffer.size(); ++i)
    if (run.buffer[i] != kUnwritten) return "a byte written at " + std::to_string(i) + " past size " + std::to_string(size);
  return "";
}

// A fresh installation for one run of the line: the collected texts, which
// outlive installations, start empty too, and plug-ins are refused.
int InstallLineHeader() {
  CollectResetForTests();
  RefusePlugins();
  return PreProcessorInstall(const_cast<char*>(LineHeaderFile().c_str()));
}

}  // namespace

std::string FuzzLine(const std::string& input) {
  if (input.size() < 2) return "";
  const unsigned size =
      (static_cast<unsigned char>(input[0]) | static_cast<unsigned>(static_cast<unsigned char>(input[1])) << 8) %
      (kFuzzLineMaxSize + 1);
  const std::string line = input.substr(2, input.find('\0', 2) == std::string::npos ? std::string::npos
                                                                                     : input.find('\0', 2) - 2);
  Vk2SetReportSink(Silent);
  if (InstallLineHeader() != VRKPP_OK) return "the header does not install";
  LineRun shortRun = RunLine(line, size);
  std::string problem = CheckBuffer(shortRun, size);
  if (problem.empty() && line.find('#') == std::string::npos) {
    LineRun again = RunLine(line, size);
    if (again.result != shortRun.result || again.buffer != shortRun.buffer) problem = "a second run differs";
  }
  PreProcessorUninstall();
  if (problem.empty()) {
    InstallLineHeader();
    LineRun longRun = RunLine(line, kLongOutput);
    PreProcessorUninstall();
    problem = CheckBuffer(longRun, kLongOutput);
    if (problem.empty() && longRun.result != shortRun.result) problem = "the result depends on the size";
    if (problem.empty() && shortRun.result == VRKPP_OK) {
      std::string shortText(shortRun.buffer.data());
      std::string longText(longRun.buffer.data());
      if (longText.compare(0, shortText.size(), shortText) != 0 || shortText.size() != std::min<std::size_t>(size, longText.size()))
        problem = "the short text is not the start of the long one";
    }
  }
  Vk2SetReportSink(nullptr);
  return problem;
}

int FuzzRules(const std::string& input) { return FuzzPreprocess(FuzzRulesInput(input)); }

std::string FuzzRulesInput(const std::string& input) {
  static const char* const kDirectives[] = {"#command ", "#xcommand ", "#translate ", "#xtranslate ", "#define "};
  std::size_t nul = input.find('\0');
  std::string rules = nul == std::string::npos ? input : input.substr(0, nul);
  std::string header;
  for (std::size_t start = 0; start < rules.size();) {
    std::size_t end = rules.find('\n', start);
    if (end == std::string::npos) end = rules.size();
    if (end > start) {
      header += kDirectives[static_cast<unsigned char>(rules[start]) % std::size(kDirectives)];
      header.append(rules, start + 1, end - start - 1);
      header += '\n';
    }
    start = end + 1;
  }
  std::string statements = nul == std::string::npos ? std::string() : input.substr(nul + 1);
  return header + std::string(1, '\0') + statements;
}
