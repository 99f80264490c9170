// The command-line host moved to other places: it finds the standard header
// from its own location (beside itself, or in ../share/vrkpp), and what it
// writes does not depend on where it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// The built host's file name ("vrkpp", or "vrkpp.exe" on Windows).
const fs::path kHostName = fs::path(VRKPP_CLI_PATH).filename();

// A copy of the built host at `exe`, with `header` written as STD.CH in
// `headerDir` when not empty. Shared libraries stay where they were built,
// but DLLs beside the host are copied too: Windows looks for them there.
void PlaceHost(const fs::path& exe, const fs::path& headerDir, const std::string& header) {
  fs::create_directories(exe.parent_path());
  fs::copy_file(VRKPP_CLI_PATH, exe, fs::copy_options::overwrite_existing);
  for (const auto& entry : fs::directory_iterator(fs::path(VRKPP_CLI_PATH).parent_path()))
    if (entry.path().extension() == ".dll")
      fs::copy_file(entry.path(), exe.parent_path() / entry.path().filename(), fs::copy_options::overwrite_existing);
  if (headerDir.empty()) return;
  fs::create_directories(headerDir);
  WriteFileBytes((headerDir / "STD.CH").string(), header);
}

// Runs `exe` in `work` on p.prg, writing p.ppo; the exit status.
int RunHost(const fs::path& exe, const fs::path& work) { return RunProgramIn(work.string(), exe.string(), "-q p.prg"); }

const std::string kBundledHeader = ReadFileBytes(std::string(VRKPP_STD_DIR) + "/STD.CH");

TEST(Relocation, TwoPlacesOfTheHostGiveTheSameBytes) {
  const fs::path root = TestTempDir("reloc_same");
  const fs::path beside = root / "one" / kHostName;                // header beside the tool
  const fs::path installed = root / "two" / "usr" / "bin" / kHostName;  // header in ../share/vrkpp
  PlaceHost(beside, root / "one", kBundledHeader);
  PlaceHost(installed, root / "two" / "usr" / "share" / "vrkpp", kBundledHeader);
  const fs::path work = root / "work";
  fs::create_directories(work);
  WriteFileBytes((work / "p.prg").string(), "CLS\n? \"hello\"\n");

  ASSERT_EQ(RunHost(beside, work), 0) << ReadTextFile((work / "err.txt").string());
  const std::string first = ReadFileBytes((work / "p.ppo").string());
  ASSERT_EQ(RunHost(installed, work), 0) << ReadTextFile((work / "err.txt").string());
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
  const fs::path exe = root / "bin" / kHostName;
  PlaceHost(exe, root / "bin", "#define WHERE beside\n");
  fs::create_directories(root / "share" / "vrkpp");
  WriteFileBytes((root / "share" / "vrkpp" / "STD.CH").string(), "#define WHERE share\n");
  WriteFileBytes((root / "p.prg").string(), "WHERE\n");
  ASSERT_EQ(RunHost(exe, root), 0) << ReadTextFile((root / "err.txt").string());
  EXPECT_EQ(ReadFileBytes((root / "p.ppo").string()),
            "#line 1 \"STD.CH\"@\"STD.CH\" \r\n#line 1 \"p.prg\" beside\r\n");

  fs::remove(root / "bin" / "STD.CH");  // now the shared one
  ASSERT_EQ(RunHost(exe, root), 0) << ReadTextFile((root / "err.txt").string());
  EXPECT_EQ(ReadFileBytes((root / "p.ppo").string()),
            "#line 1 \"STD.CH\"@\"STD.CH\" \r\n#line 1 \"p.prg\" share\r\n");
}

TEST(Relocation, AToolWithoutItsHeaderSaysSo) {
  const fs::path root = TestTempDir("reloc_none");
  const fs::path exe = root / "bin" / kHostName;
  PlaceHost(exe, {}, "");
  WriteFileBytes((root / "p.prg").string(), "x\n");
  EXPECT_EQ(RunHost(exe, root), 1);
  EXPECT_NE(ReadTextFile((root / "err.txt").string()).find("p.prg:1: error: cannot find include file 'STD.CH' [PP507]"),
            std::string::npos)
      << ReadTextFile((root / "err.txt").string());
}

}  // namespace
