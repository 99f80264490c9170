/*
 * Drives the preprocessor over a small project on disk, once through the stand-alone calls and
 * once through the compiler's, and gathers results and text into an outcome that can be compared.
 * OutOfMemoryWriteFiles has to come first, since both runs read what it writes. The runs name h.ch
 * and p.prg relatively, so the process must already be working in `dir`. Reports collect in one
 * shared list, apart from the outcome.
 */
#include "out_of_memory_support.h"

#include <filesystem>
#include "directives/collect.h"
#include "platform/platform.h"
#include "test_support.h"
#include "vrkpp/vrkcfe.h"
#include "vrkpp/vrkerr.h"
#include "vrkpp/vrkgen.h"
#include "vrkpp/vrkpp.h"
#include "vrkpp/vrkpp_options.h"

namespace fs = std::filesystem;

namespace {

// The pointer lasts only as long as the string: a temporary passed here dies at the end of the
// calling statement.
char* C(const std::string& s) { return const_cast<char*>(s.c_str()); }

std::vector<std::string> gReports;

void CaptureReports(int, int number, const char*, int, const char* message) {
  gReports.push_back(std::to_string(number) + " " + (message != nullptr ? message : ""));
}

}  // namespace

void OutOfMemoryWriteFiles(const std::string& dir) {
  fs::create_directories(dir + "/inc");
  WriteFileBytes(dir + "/h.ch",
                 "#define GREETING \"hello\"\n"
                 "#command SAY <x> [TO <y>] => QOut( GREETING, <x> [, <y>] )\n"
                 "#xtranslate TWICE(<v>) => (<v> + <v>)\n"
                 "#command TEXT INTO <v> => text literal <v>\n");
  WriteFileBytes(dir + "/inc/i.ch", "#define FROM_INCLUDE 1\n");
  WriteFileBytes(dir + "/p.prg",
                 "#include \"i.ch\"\n"
                 "SAY TWICE(FROM_INCLUDE) TO 2\n"
                 "x := [a b] ; y := GREETING\n"
                 "#ifdef GREETING\n#collect ? 1\n#endif\n"
                 "#procreq \"p.prg\"\n"
                 "TEXT INTO v\nline one\nENDTEXT\n"
                 "#paste\n");
}

void PrintTo(const OutOfMemoryOutcome& o, std::ostream* out) { *out << Visible(OutOfMemoryOutcomeText(o)); }

std::string OutOfMemoryOutcomeText(const OutOfMemoryOutcome& o) {
  std::string text;
  // Results 1 and 0 with text "ab" give "1 0 ", a line break, then "ab".
  for (int r : o.results) text += std::to_string(r) + " ";
  return text + "\n" + o.text;
}

// Collected text lives from call to call by design, also when a stop came
// between #collect and #paste: each run starts without.
OutOfMemoryOutcome OutOfMemoryStandAloneRun(const std::string& dir) {
  CollectResetForTests();
  // Without this, a run that fails early would show the output of the run before; a missing file
  // is no error here.
  fs::remove(dir + "/p.ppo");
  OutOfMemoryOutcome o;
  PlatformSetEnvironment("INCLUDE", C(dir + "/inc"));
  o.results.push_back(PreProcessorInstall(C("h.ch")));
  o.results.push_back(PreProcessFile(C("p.prg"), C("p.ppo")));
  // Zero-filled and offered one byte short, so it still reads as an empty string if the call
  // writes nothing.
  char out[256] = {};
  o.results.push_back(PreProcessLine(C("SAY TWICE(3)"), out, sizeof out - 1));
  o.results.push_back(PreProcessorUninstall());
  o.text = ReadFileBytes(dir + "/p.ppo") + "|" + out;
  PlatformSetEnvironment("INCLUDE", nullptr);
  return o;
}

OutOfMemoryOutcome OutOfMemoryCompilerRun(const std::string& dir, bool& fileWritten) {
  CollectResetForTests();
  fs::remove(dir + "/p.ppo");
  OutOfMemoryOutcome o;
  const int installed = InstallPreProcessor();
  o.results.push_back(installed);
  fileWritten = false;
  // The outcome then holds one result instead of four, so it never equals that of a full run.
  if (!installed) return o;
  InitOptions();
  OptionNew(OptNoError, C("NOERROR"), 0, 0);
  OptionNew(OptQuiet, C("Q"), 1, 0);
  OptionNew(OptStdHeader, C("U"), 0, 1);
  OptionSetString(OptStdHeader, C("h.ch"));
  DMM_addIncludePath(C(dir + "/inc"));
  o.results.push_back(DMM_defineIdent(C("FROM_HOST"), C("1")));
  struct CodeBuf* text = preprocess(C("p.prg"), 1);
  o.results.push_back(text != nullptr ? 1 : 0);
  // Copied by count before the buffer is deleted below.
  if (text != nullptr) o.text.assign(text->bytes, text->count);
  CodeBufDelete(&text);
  o.results.push_back(UninstallPreProcessor());
  fileWritten = fs::exists(dir + "/p.ppo");
  return o;
}

void OutOfMemoryReportsBegin() {
  gReports.clear();
  Vk2SetReportSink(CaptureReports);
}

// The list is kept, so OutOfMemoryReported still answers afterwards.
void OutOfMemoryReportsEnd() { Vk2SetReportSink(nullptr); }

bool OutOfMemoryReported() {
  for (const std::string& r : gReports)
    if (r.find("out of memory") != std::string::npos) return true;
  return false;
}
