// The Windows zip as a student unpacks it: the study tools run under Wine from the unpacked folder
// and print what the Linux build's print for the same options (the trace byte for byte, the
// modes and the long run line for line, Windows' CR before each line end aside); the README has
// Windows line ends throughout and the licence is the repository's. Skipped where Wine or the
// unpacked zip is missing, except under CI (CI=true), where that is a failure.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "ci_policy.h"
#include "run_program.h"

namespace {

const std::string wine = WINE64_PATH;
const std::string winePrefix = WINE_PREFIX;
const std::string zipDir = ZIP_DIR;  // the unpacked zip's folder

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string withoutCarriageReturns(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

class WindowsZip : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string missing;
    if (access(wine.c_str(), X_OK) != 0)
      missing = wine + " (Debian package wine64)";
    else if (access((zipDir + "/papercrowd.exe").c_str(), R_OK) != 0)
      missing = zipDir + " (the windows_zip test unpacks it)";
    if (missing.empty()) return;
    if (onCi()) FAIL() << "CI=true and " << missing << " is missing";
    GTEST_SKIP() << "skipped: " << missing << " is missing";
  }
  void TearDown() override {
    // Ends Wine's server for this prefix, so the next test finds it idle.
    const std::string kill =
        "WINEPREFIX='" + winePrefix + "' '" + wine.substr(0, wine.rfind('/')) + "/wineserver' -k";
    [[maybe_unused]] const int ended = std::system(kill.c_str());
  }

  // A console tool of the zip run under Wine from the unpacked folder, without a display.
  static ProgramRun underWine(const std::string& tool, const std::string& arguments) {
    return runProgram("cd '" + zipDir + "' && env -u DISPLAY WINEPREFIX='" + winePrefix +
                          "' WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= '" + wine + "' ./" +
                          tool + ".exe",
                      arguments);
  }
};

TEST_F(WindowsZip, EachToolRunsFromTheFolderAndPrintsWhatLinuxPrints) {
  const struct {
    const char* tool;
    const char* linuxProgram;
    const char* arguments;
    bool bytes;  // the trace writes the very same bytes; the others write text with CRLF
  } runs[] = {
      {"papercrowd-trace", LINUX_TRACE, "--ticks 120 --every 40 --limb-mode 1 --torso-mode 1",
       true},
      {"papercrowd-trace", LINUX_TRACE, "--ticks=200 --every=100 --record=42", true},
      {"papercrowd-modes", LINUX_MODES, "", false},
      {"papercrowd-modes", LINUX_MODES, "--limb-mode 1 --torso-mode -1 --diagonal 7", false},
      {"papercrowd-modes", LINUX_MODES, "--energy 300", false},
      {"papercrowd-long-run", LINUX_LONG_RUN, "--ticks 150", false},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(std::string(run.tool) + " " + run.arguments);
    const ProgramRun onLinux = runProgram(run.linuxProgram, run.arguments);
    ASSERT_EQ(onLinux.status, 0) << onLinux.err;
    ASSERT_GT(splitLines(onLinux.out).size(), 3u);
    const ProgramRun onWindows = underWine(run.tool, run.arguments);
    ASSERT_EQ(onWindows.status, 0) << onWindows.err;
    if (run.bytes) {
      EXPECT_TRUE(onWindows.out == onLinux.out) << "the bytes differ";
    } else {
      EXPECT_EQ(withoutCarriageReturns(onWindows.out), onLinux.out);
    }
  }
}

TEST_F(WindowsZip, ReadmeHasWindowsLineEndsAndTheLicenceIsOurs) {
  const std::string readme = fileText(zipDir + "/README.txt");
  int lines = 0;
  for (std::size_t at = readme.find('\n'); at != std::string::npos;
       at = readme.find('\n', at + 1)) {
    ++lines;
    EXPECT_TRUE(at > 0 && readme[at - 1] == '\r') << "line " << lines << " ends without CR";
  }
  EXPECT_GT(lines, 20);
  for (const char* mentioned :
       {"papercrowd-modes.exe", "papercrowd-long-run.exe", "physics.md", "LICENSE", "F4"})
    EXPECT_NE(readme.find(mentioned), std::string::npos) << mentioned;
  EXPECT_EQ(fileText(zipDir + "/LICENSE"), fileText(std::string(SOURCE_DIR) + "/LICENSE"));
}

// The README's line for each tool is the tool's own usage line, so it cannot fall out of step.
TEST_F(WindowsZip, ReadmeShowsEachToolsOwnUsage) {
  const std::string readme = withoutCarriageReturns(fileText(zipDir + "/README.txt"));
  for (const char* program : {LINUX_TRACE, LINUX_MODES, LINUX_LONG_RUN}) {
    const ProgramRun help = runProgram(program, "--help");
    ASSERT_EQ(help.status, 0) << program;
    const std::string usage = splitLines(help.out).at(0);  // "usage: papercrowd-x [options]"
    const std::size_t name = usage.find(' ') + 1, options = usage.find(' ', name);
    const std::string shown = usage.substr(name, options - name) + ".exe" + usage.substr(options);
    EXPECT_NE(readme.find(shown), std::string::npos) << shown;
  }
}

}  // namespace
