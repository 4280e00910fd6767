// papercrowd-trace.exe from the Windows build, run under Wine, prints the very bytes that the
// Linux build's papercrowd-trace prints: the physics is the same on both platforms. Skipped where
// Wine or the .exe is missing, except under CI (CI=true), where that is a failure.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "ci_policy.h"
#include "output_difference.h"
#include "run_program.h"

namespace {

const std::string wine = WINE64_PATH;
const std::string traceExe = TRACE_EXE;
const std::string winePrefix = WINE_PREFIX;

}  // namespace

TEST(WineTrace, WindowsTraceEqualsLinuxByteForByte) {
  std::string missing;
  if (access(wine.c_str(), X_OK) != 0)
    missing = wine + " (Debian package wine64)";
  else if (access(traceExe.c_str(), R_OK) != 0)
    missing = traceExe + " (the build makes it where g++-mingw-w64-x86-64 is installed)";
  if (!missing.empty()) {
    if (onCi()) FAIL() << "CI=true and " << missing << " is missing";
    GTEST_SKIP() << "skipped: " << missing << " is missing; bash scripts/install-deps.sh";
  }
  // A console program: no display needed, and none used.
  const std::string underWine = "env -u DISPLAY WINEPREFIX='" + winePrefix +
                                "' WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= '" + wine +
                                "' '" + traceExe + "'";
  // Both drive modes under the demo's scheme, and the scheme implicit in the PD torques, whose
  // Cholesky solve takes a square root.
  const char* runs[] = {"--limb-mode 1 --torso-mode 1", "--limb-mode 0 --torso-mode -1",
                        "--limb-mode 1 --torso-mode -1 --scheme implicit"};
  for (const char* modes : runs) {
    const std::string arguments = std::string("--ticks 300 --every 50 ") + modes;
    const ProgramRun onLinux = runProgram(LINUX_TRACE, arguments);
    ASSERT_EQ(onLinux.status, 0) << arguments;
    ASSERT_EQ(splitLines(onLinux.out).size(), 701u) << arguments;
    const ProgramRun underWineRun = runProgram(underWine, arguments);
    ASSERT_EQ(underWineRun.status, 0) << arguments << "\n" << underWineRun.err;
    EXPECT_TRUE(underWineRun.out == onLinux.out)
        << arguments << ": " << describeDifference(underWineRun.out, onLinux.out);
  }
  // Ends Wine's server for this prefix, so the next test finds it idle.
  const std::string kill =
      "WINEPREFIX='" + winePrefix + "' '" + wine.substr(0, wine.rfind('/')) + "/wineserver' -k";
  [[maybe_unused]] const int ended = std::system(kill.c_str());
}
