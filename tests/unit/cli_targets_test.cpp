// The command line never writes over, nor removes, a file that a run
// reads: the source (under any spelling), a header, an included, required
// or -include file, whichever target names it (-o, -MF, the output beside
// a .ppo source); and a directory named as a target is a usage error.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include "test_support.h"

namespace {

// Every case runs over these; each must be exactly so afterwards.
const struct {
  const char* name;
  const char* bytes;
} kFiles[] = {
    {"same.prg", "x\n"},
    {"inc.prg", "#include \"h.ch\"\nx\n"},
    {"h.ch", "#define A 1\n"},
    {"bad.prg", "#include \"h.ch\"\n#error stop\n"},
    {"needs.prg", "#procreq \"req.prg\"\n"},
    {"req.prg", "r\n"},
    {"x.ppo", "y\n"},
};

struct TargetCase {
  const char* args;     // "%D" stands for the directory's full name
  int status;
  const char* err;      // a text standard error must hold
  const char* absent;   // a file the run must not leave, or null
};

const TargetCase kCases[] = {
    // The source under three spellings, and as the dependency file.
    {"--no-std-header -o same.prg same.prg", 1, "refusing to write 'same.prg': it is 'same.prg', which this run reads", nullptr},
    {"--no-std-header -o ./same.prg same.prg", 1, "refusing to write './same.prg': it is 'same.prg'", nullptr},
    {"--no-std-header -o %D/same.prg same.prg", 1, "/same.prg': it is 'same.prg', which this run reads", nullptr},
    {"--no-std-header -M -MF same.prg same.prg", 1, "refusing to write 'same.prg'", nullptr},
    {"--no-std-header -MD -MF same.prg same.prg", 1, "refusing to write 'same.prg'", "same.ppo"},
    // A source with an error would have had its failed target removed.
    {"--no-std-header -o bad.prg bad.prg", 1, "refusing to write 'bad.prg'", nullptr},
    {"--no-std-header -o h.ch bad.prg", 1, "refusing to write 'h.ch': it is 'h.ch', which this run reads", nullptr},
    // An included file, the -u header, an -include file, a required file.
    {"--no-std-header -o h.ch inc.prg", 1, "inc.prg: error: refusing to write 'h.ch': it is 'h.ch'", nullptr},
    {"-u h.ch -o h.ch same.prg", 1, "refusing to write 'h.ch': it is 'h.ch'", nullptr},
    {"--no-std-header -include h.ch -o h.ch same.prg", 1, "refusing to write 'h.ch'", nullptr},
    {"--no-std-header -o req.prg needs.prg", 1, "refusing to write 'req.prg': it is 'req.prg'", nullptr},
    {"--no-std-header -MD -MF h.ch inc.prg", 1, "refusing to write 'h.ch'", "inc.ppo"},
    // A source ending in .ppo would be its own output.
    {"--no-std-header x.ppo", 2, "x.ppo: the output of a source whose name ends in .ppo would replace it", nullptr},
    {"--no-std-header -MD x.ppo", 2, "name the output with -o", "x.d"},
    {"--no-std-header -j 2 same.prg x.ppo", 2, "x.ppo: the output of a source", "same.ppo"},
    // The stand-alone family: its header, an included file, the source.
    {"--standalone --header h.ch -o h.ch same.prg", 1, "same.prg: refusing to write 'h.ch': it is 'h.ch', which this run reads", nullptr},
    {"--standalone -o h.ch inc.prg", 1, "inc.prg: refusing to write 'h.ch': it is 'h.ch'", nullptr},
    {"--standalone -o ./same.prg same.prg", 1, "refusing to write './same.prg': it is 'same.prg'", nullptr},
    {"--standalone x.ppo", 2, "x.ppo: the output of a source whose name ends in .ppo would replace it", nullptr},
    // The output and the dependency file are one file: the same name, or
    // another spelling of a file that exists (-M writes no output).
    {"--no-std-header -MD -o out.ppo -MF out.ppo same.prg", 2, "-o and -MF name the same file: out.ppo", "out.ppo"},
    {"--no-std-header -MD -o x.ppo -MF ./x.ppo same.prg", 2, "-o and -MF name the same file: ./x.ppo", nullptr},
    {"--no-std-header -M -o out.d -MF out.d same.prg", 0, "", nullptr},
    // A directory is no output.
    {"--no-std-header -o sub same.prg", 2, "-o names a directory: sub", "same.ppo"},
    {"--no-std-header -o sub bad.prg", 2, "-o names a directory: sub", nullptr},
    {"--no-std-header -M -MF sub bad.prg", 2, "-MF names a directory: sub", nullptr},
    {"--standalone -o sub same.prg", 2, "-o names a directory: sub", nullptr},
};

TEST(CliTargets, NoRunWritesOverOrRemovesAFileItReads) {
  const std::string dir = TestTempDir("cli_targets");
  for (const TargetCase& c : kCases) {
    SCOPED_TRACE(c.args);
    for (const auto& f : kFiles) WriteFileBytes(dir + "/" + f.name, f.bytes);
    std::filesystem::create_directories(dir + "/sub");
    std::string args = c.args;
    if (std::size_t at = args.find("%D"); at != std::string::npos) args.replace(at, 2, dir);
    EXPECT_EQ(RunProgramIn(dir, VRKPP_CLI_PATH, args), c.status);
    const std::string err = ReadTextFile(dir + "/err.txt");
    EXPECT_NE(err.find(c.err), std::string::npos) << err;
    for (const auto& f : kFiles) EXPECT_EQ(ReadFileBytes(dir + "/" + f.name), f.bytes) << f.name;
    EXPECT_TRUE(std::filesystem::is_directory(dir + "/sub"));
    if (c.absent != nullptr) {
      EXPECT_FALSE(std::filesystem::exists(dir + "/" + c.absent)) << c.absent;
    }
  }
}

}  // namespace
