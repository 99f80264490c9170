// Writes the benchmark workloads into a directory:
//   vrkpp_workload matched DIR LINES RULES [shared] [FILES]
//     DIR/bench.ch and DIR/bench.h (the rules), DIR/matched.c, and the
//     source as DIR/matched.prg, or split into FILES files DIR/part001.prg ...
//   vrkpp_workload realistic DIR LINES [FILES]
//     DIR/real.prg, or FILES files DIR/real001.prg ...
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "workload.h"

namespace {

bool Write(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

// The text cut into `files` parts of whole lines, as equal as lines allow.
bool WriteParts(const std::string& dir, const std::string& stem, const std::string& text, int files) {
  std::size_t lines = 0;
  for (char c : text) lines += c == '\n';
  std::size_t start = 0;
  for (int part = 0; part < files; ++part) {
    const std::size_t want = lines * static_cast<std::size_t>(part + 1) / static_cast<std::size_t>(files);
    std::size_t end = start;
    for (std::size_t seen = lines * static_cast<std::size_t>(part) / static_cast<std::size_t>(files); seen < want; ++seen)
      end = text.find('\n', end) + 1;
    char name[32];
    std::snprintf(name, sizeof name, "%03d.prg", part + 1);
    if (!Write(dir + "/" + stem + name, text.substr(start, end - start))) return false;
    start = end;
  }
  return true;
}

int Usage() {
  std::fputs("usage: vrkpp_workload matched DIR LINES RULES [shared] [FILES]\n"
             "       vrkpp_workload realistic DIR LINES [FILES]\n",
             stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return Usage();
  const std::string kind = argv[1];
  const std::string dir = argv[2];
  WorkloadShape shape;
  shape.lines = std::atoi(argv[3]);
  bool ok = true;
  if (kind == "matched" && argc >= 5) {
    shape.rules = std::atoi(argv[4]);
    int next = 5;
    if (argc > next && std::strcmp(argv[next], "shared") == 0) {
      shape.sharedFirstWord = true;
      ++next;
    }
    const int files = argc > next ? std::atoi(argv[next]) : 0;
    if (shape.lines <= 0 || shape.rules <= 0 || files < 0) return Usage();
    ok = Write(dir + "/bench.ch", MatchedHeader(shape)) && Write(dir + "/bench.h", MatchedCHeader(shape)) &&
         Write(dir + "/matched.c", MatchedCSource(shape)) &&
         (files > 0 ? WriteParts(dir, "part", MatchedSource(shape), files)
                    : Write(dir + "/matched.prg", MatchedSource(shape)));
  } else if (kind == "realistic") {
    const int files = argc > 4 ? std::atoi(argv[4]) : 0;
    if (shape.lines <= 0 || files < 0) return Usage();
    ok = files > 0 ? WriteParts(dir, "real", RealisticSource(shape.lines), files)
                   : Write(dir + "/real.prg", RealisticSource(shape.lines));
  } else {
    return Usage();
  }
  if (!ok) std::fprintf(stderr, "vrkpp_workload: cannot write into %s\n", dir.c_str());
  return ok ? 0 : 1;
}
