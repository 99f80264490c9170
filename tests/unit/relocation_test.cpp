// The command-line host moved to other places: it finds the standard header
// from its own location (beside itself, or in ../share/vrkpp), and what it
// writes does not depend on where it is.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// A copy of the built host at `exe` (its libraries stay where they were
// built), with `header` written as STD.CH in `headerDir` when not empty.
void PlaceHost(const fs::path& exe, const fs::path& headerDir, const std::string& header) {
  fs::create_directories(exe.parent_path());
  fs::copy_file(VRKPP_CLI_PATH, exe, fs::copy_options::overwrite_existing);
  if (headerDir.empty()) return;
  fs::create_directories(headerDir);
  WriteFileBytes((headerDir / "STD.CH").string(), header);
}

// Runs `exe` in `work` on p.prg, writing p.ppo; the exit status.
int RunHost(const fs::path& exe, const fs::path& work) {
  std::string command = "cd '" + work.string() + "' && INCLUDE= '" + exe.string() + "' -q p.prg 2>err.txt";
  int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

const std::string kBundledHeader = ReadFileBytes(std::string(VRKPP_STD_DIR) + "/STD.CH");

TEST(Relocation, TwoPlacesOfTheHostGiveTheSameBytes) {
  const fs::path root = TestTempDir("reloc_same");
  const fs::path beside = root / "one" / "vrkpp";                // header beside the tool
  const fs::path installed = root / "two" / "usr" / "bin" / "vrkpp";  // header in ../share/vrkpp
  PlaceHost(beside, root / "one", kBundledHeader);
  PlaceHost(installed, root / "two" / "usr" / "share" / "vrkpp", kBundledHeader);
  const fs::path work = root / "work";
  fs::create_directories(work);
  WriteFileBytes((work / "p.prg").string(), "CLS\n? \"hello\"\n");

  ASSERT_EQ(RunHost(beside, work), 0) << ReadFileBytes((work / "err.txt").string());
  const std::string first = ReadFileBytes((work / "p.ppo").string());
  ASSERT_EQ(RunHost(installed, work), 0) << ReadFileBytes((work / "err.txt").string());
  const std::string second = ReadFileBytes((work / "p.ppo").string());

  EXPECT_EQ(first, second);
  // The bundled header is named as written; no directory of either place.
  EXPECT_EQ(first.rfind("#line 1 \"STD.CH\"@\"STD.CH\" ", 0), 0u) << Visible(first);
  EXPECT_NE(first.find("#line 1 \"p.prg\" "), std::string::npos) << Visible(first);
  EXPECT_EQ(first.find(root.string()), std::string::npos) << Visible(first);
  EXPECT_EQ(first.find(VRKPP_STD_DIR), std::string::npos) << Visible(first);
}

TEST(Relocation, TheHeaderBesideTheToolComesBeforeShare) {
  const fs::path root = TestTempDir("reloc_order");
  const fs::path exe = root / "bin" / "vrkpp";
  PlaceHost(exe, root / "bin", "#define WHERE beside\n");
  fs::create_directories(root / "share" / "vrkpp");
  WriteFileBytes((root / "share" / "vrkpp" / "STD.CH").string(), "#define WHERE share\n");
  WriteFileBytes((root / "p.prg").string(), "WHERE\n");
  ASSERT_EQ(RunHost(exe, root), 0) << ReadFileBytes((root / "err.txt").string());
  EXPECT_EQ(ReadFileBytes((root / "p.ppo").string()),
            "#line 1 \"STD.CH\"@\"STD.CH\" \r\n#line 1 \"p.prg\" beside\r\n");

  fs::remove(root / "bin" / "STD.CH");  // now the shared one
  ASSERT_EQ(RunHost(exe, root), 0) << ReadFileBytes((root / "err.txt").string());
  EXPECT_EQ(ReadFileBytes((root / "p.ppo").string()),
            "#line 1 \"STD.CH\"@\"STD.CH\" \r\n#line 1 \"p.prg\" share\r\n");
}

TEST(Relocation, AToolWithoutItsHeaderSaysSo) {
  const fs::path root = TestTempDir("reloc_none");
  const fs::path exe = root / "bin" / "vrkpp";
  PlaceHost(exe, {}, "");
  WriteFileBytes((root / "p.prg").string(), "x\n");
  EXPECT_EQ(RunHost(exe, root), 1);
  EXPECT_NE(ReadFileBytes((root / "err.txt").string()).find("p.prg:1: error: cannot find include file 'STD.CH' [PP507]"),
            std::string::npos)
      << ReadFileBytes((root / "err.txt").string());
}

}  // namespace
