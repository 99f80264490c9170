// The differential check: every golden source, every fuzz-corpus input and
// the benchmark workloads must give the same .ppo bytes, diagnostics,
// standard output and exit status as recorded in tests/differential/*.ref.
// A record line holds the case name, the exit status, the size of the .ppo
// and 64-bit hashes of the .ppo, the diagnostics (positions and messages)
// and the standard output. A change of behaviour is recorded deliberately
// with scripts/record-reference.sh, which runs these tests with
// VRKPP_RECORD_REFERENCE set; VRKPP_REFERENCE_DUMP=DIR writes every case's
// full outputs under DIR, so that two builds can be compared file by file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include "fuzz/fuzz_support.h"
#include "golden_support.h"
#include "platform/platform.h"
#include "test_support.h"
#include "vrkpp/vrkcfe.h"
#include "vrkpp/vrkgen.h"
#include "vrkpp/vrkpp.h"
#include "vrkpp/vrkpp_options.h"
#include "workload.h"
#include "directives/collect.h"
#include "source/source_file.h"

namespace fs = std::filesystem;

namespace {

// What one case gave.
struct Outcome {
  std::string name;
  int status = 0;
  std::string ppo;
  std::string diagnostics;
  std::string printed;
};

std::uint64_t Fnv1a(const std::string& bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::string HashField(const std::string& bytes) {
  if (bytes.empty()) return "-";
  char text[20];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(Fnv1a(bytes)));
  return text;
}

std::string RecordLine(const Outcome& o) {
  return o.name + " " + std::to_string(o.status) + " " + std::to_string(o.ppo.size()) + " " + HashField(o.ppo) +
         " " + HashField(o.diagnostics) + " " + HashField(o.printed);
}

std::string ReferencePath(const std::string& group) { return std::string(VRKPP_REFERENCE_DIR) + "/" + group + ".ref"; }

const char kRecordHeading[] =
    "# name status ppo-bytes ppo-hash diagnostics-hash stdout-hash (FNV-1a 64, \"-\" for empty)\n"
    "# written by scripts/record-reference.sh; a change here is a change of behaviour\n";

void DumpOutcomes(const std::string& group, const std::vector<Outcome>& outcomes) {
  const char* dump = std::getenv("VRKPP_REFERENCE_DUMP");
  if (dump == nullptr || *dump == '\0') return;
  const fs::path dir = fs::path(dump) / group;
  fs::create_directories(dir);
  for (const Outcome& o : outcomes) {
    WriteFileBytes((dir / (o.name + ".ppo")).string(), o.ppo);
    WriteFileBytes((dir / (o.name + ".diag")).string(), o.diagnostics);
    WriteFileBytes((dir / (o.name + ".stdout")).string(), o.printed);
    WriteFileBytes((dir / (o.name + ".status")).string(), std::to_string(o.status) + "\n");
  }
}

// Compares the outcomes with the group's record, or writes the record when
// VRKPP_RECORD_REFERENCE is set.
void CheckAgainstRecord(const std::string& group, const std::vector<Outcome>& outcomes) {
  DumpOutcomes(group, outcomes);
  if (std::getenv("VRKPP_RECORD_REFERENCE") != nullptr) {
    std::string text = kRecordHeading;
    for (const Outcome& o : outcomes) text += RecordLine(o) + "\n";
    WriteFileBytes(ReferencePath(group), text);
    return;
  }
  std::map<std::string, std::string> recorded;
  std::istringstream lines(ReadFileBytes(ReferencePath(group)));
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] != '#') recorded[line.substr(0, line.find(' '))] = line;
  ASSERT_FALSE(recorded.empty()) << "no record at " << ReferencePath(group);

  std::string differences;
  int differing = 0;
  for (const Outcome& o : outcomes) {
    auto it = recorded.find(o.name);
    const std::string now = RecordLine(o);
    if (it != recorded.end() && it->second == now) {
      recorded.erase(it);
      continue;
    }
    if (++differing <= 20)
      differences += "  recorded: " + (it != recorded.end() ? it->second : o.name + " (none)") + "\n  now:      " + now +
                     "\n";
    if (it != recorded.end()) recorded.erase(it);
  }
  for (const auto& [name, line] : recorded)
    if (++differing <= 20) differences += "  recorded but not run: " + line + "\n";
  EXPECT_EQ(differing, 0) << "cases of " << group << " that differ from the record:\n"
                          << differences
                          << "(VRKPP_REFERENCE_DUMP=DIR writes the full outputs; scripts/record-reference.sh "
                             "records a deliberate change)";
}

// ---- the golden sources

TEST(Differential, GoldenSources) {
  std::vector<Outcome> outcomes;
  for (const std::string& name : GoldenCases()) {
    const GoldenRun run = RunGoldenCase(name, TestTempDir("differential_golden") + "/main.ppo");
    // Recorded as Linux writes the markers: a directory and a name joined with "/".
    const std::string ppo = MarkersJoinedWith(run.ppo, CaseIncludeDirectories(name), kPlatformDirSeparator, '/');
    outcomes.push_back({name, run.status, ppo, run.diagnostics + run.messages, run.printed});
  }
  CheckAgainstRecord("golden", outcomes);
}

// Runs `input` (a header, a NUL, a source) with reports and output kept.
Outcome RunInput(const std::string& name, const std::string& input, const std::string& fixedHeader) {
  Outcome o;
  o.name = name;
  DiagnosticCapture diagnostics;
  testing::internal::CaptureStdout();
  const int gave = FuzzRunInput(input, "input", false, fixedHeader, &o.ppo);
  o.printed = testing::internal::GetCapturedStdout();
  o.diagnostics = diagnostics.Lines();
  for (const std::string& m : diagnostics.messages) o.diagnostics += m + "\n";
  o.status = gave == 0 || o.diagnostics.find(": error PP") != std::string::npos ? 1 : 0;
  return o;
}

// ---- the fuzz corpus, in shards that run side by side

constexpr int kFuzzShards = 4;

std::vector<fs::path> CorpusShard(int shard) {
  std::vector<fs::path> inputs;
  for (const auto& entry : fs::directory_iterator(VRKPP_FUZZ_CORPUS)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && static_cast<int>(Fnv1a(name) % kFuzzShards) == shard) inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

// Every input of the shard with its diagnostics reported (no NOERROR);
// `fixedHeader` is included first by each input's header.
std::vector<Outcome> RunCorpusShard(int shard, const std::string& dir, const std::string& fixedHeader) {
  std::vector<Outcome> outcomes;
  ScopedWorkingDirectory cwd(dir);
  for (const fs::path& input : CorpusShard(shard))
    outcomes.push_back(RunInput(input.filename().string(), ReadFileBytes(input.string()), fixedHeader));
  return outcomes;
}

class DifferentialCorpus : public testing::TestWithParam<int> {};

TEST_P(DifferentialCorpus, OwnHeader) {
  const int shard = GetParam();
  const std::string dir = TestTempDir("differential_fuzz_" + std::to_string(shard));
  CheckAgainstRecord("fuzz_" + std::to_string(shard), RunCorpusShard(shard, dir, ""));
}

TEST_P(DifferentialCorpus, StandardHeaderFirst) {
  const int shard = GetParam();
  const std::string dir = TestTempDir("differential_fuzz_std_" + std::to_string(shard));
  fs::copy_file(fs::path(VRKPP_STD_DIR) / "STD.CH", fs::path(dir) / "STD.CH");
  CheckAgainstRecord("fuzz_std_" + std::to_string(shard), RunCorpusShard(shard, dir, "STD.CH"));
}

INSTANTIATE_TEST_SUITE_P(Shards, DifferentialCorpus, testing::Range(0, kFuzzShards));

// ---- the benchmark workloads, at a small size

// Preprocesses `sources` one after the other in one installation of the
// compiler family, with `header` read before each, as a compiler does for
// the files of a project.
std::vector<Outcome> RunInOneInstallation(const std::string& stem, const std::string& header,
                                          const std::vector<std::string>& sources) {
  std::vector<Outcome> outcomes;
  InstallPreProcessor();
  InitOptions();
  OptionNew(OptQuiet, const_cast<char*>("Q"), 1, 0);
  OptionNew(OptStdHeader, const_cast<char*>("U"), 0, 1);
  OptionSetString(OptStdHeader, const_cast<char*>(header.c_str()));
  for (std::size_t i = 0; i < sources.size(); ++i) {
    Outcome o;
    o.name = stem + "_" + std::to_string(i + 1);
    std::string file = o.name + ".prg";
    WriteFileBytes(file, sources[i]);
    DiagnosticCapture diagnostics;
    testing::internal::CaptureStdout();
    struct CodeBuf* text = preprocess(file.data(), 0);
    o.printed = testing::internal::GetCapturedStdout();
    if (text != nullptr) o.ppo.assign(text->bytes, text->count);
    CodeBufDelete(&text);
    o.diagnostics = diagnostics.Lines();
    for (const std::string& m : diagnostics.messages) o.diagnostics += m + "\n";
    o.status = text == nullptr && o.ppo.empty() ? 1 : o.diagnostics.find(": error PP") != std::string::npos ? 1 : 0;
    outcomes.push_back(std::move(o));
  }
  IncludeDirsClear();
  UninstallPreProcessor();
  CollectResetForTests();
  return outcomes;
}

TEST(Differential, BenchmarkWorkloads) {
  const std::string dir = TestTempDir("differential_bench");
  fs::copy_file(fs::path(VRKPP_STD_DIR) / "STD.CH", fs::path(dir) / "STD.CH");
  ScopedWorkingDirectory cwd(dir);
  std::vector<Outcome> outcomes;
  WorkloadShape distinct;
  distinct.lines = 600;
  distinct.rules = 40;
  WorkloadShape shared = distinct;
  shared.sharedFirstWord = true;
  outcomes.push_back(RunInput("matched", MatchedHeader(distinct) + '\0' + MatchedSource(distinct), ""));
  outcomes.push_back(RunInput("matched_shared", MatchedHeader(shared) + '\0' + MatchedSource(shared), ""));
  outcomes.push_back(RunInput("realistic", std::string(1, '\0') + RealisticSource(400), "STD.CH"));

  // Several files in one installation: the standard header read before
  // each, and what one file defines or undefines seen by the next.
  const std::string real = RealisticSource(120);
  for (Outcome& o : RunInOneInstallation("files", "STD.CH",
                                         {real,
                                          "#undef _SET_EXACT\n#define _SET_EXACT 99\nSET EXACT ON\n"
                                          "#command SKIP => Skipped()\nSKIP\n#xtranslate Row() => 0\n" + real,
                                          "SET EXACT ON\nSKIP\n? Row()\n#undef MAXV\n" + real,
                                          real}))
    outcomes.push_back(std::move(o));
  WriteFileBytes("bench.ch", MatchedHeader(distinct));
  for (Outcome& o : RunInOneInstallation("matched_files", "bench.ch",
                                         {MatchedSource(distinct),
                                          "#undef MAXV\nOPT2 ON ; nLimit := MAXV\n#define MAXV 7\n" + MatchedSource(distinct),
                                          "OPT2 ON ; nLimit := MAXV\n#undef MAXV\nOPT2 ON ; nLimit := MAXV\n"}))
    outcomes.push_back(std::move(o));
  CheckAgainstRecord("bench", outcomes);
}

}  // namespace
