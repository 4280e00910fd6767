// The headless tools from the ARM64 build, run under qemu-aarch64, print the very bytes that the
// native build's tools print, and the trace is free of fused multiply-adds, which GCC forms on
// aarch64 unless contraction is off. Skipped where qemu-aarch64 or the ARM64 build is missing,
// except under CI (CI=true), where that is a failure.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ci_policy.h"
#include "output_difference.h"
#include "run_program.h"

namespace {

const std::string qemu = QEMU_AARCH64;
const std::string objdump = AARCH64_OBJDUMP;
const std::string arm64Dir = ARM64_DIR;
const std::string nativeDir = NATIVE_DIR;

struct Tool {
  const std::string& path;
  const char* package;
};
const Tool qemuTool = {qemu, "qemu-user"};
const Tool objdumpTool = {objdump, "binutils-aarch64-linux-gnu"};

// What a test needs and does not find, with where it comes from; empty when all is there.
std::string missingOf(const Tool& tool, const std::string& program) {
  if (access(tool.path.c_str(), X_OK) != 0)
    return tool.path + " (Debian package " + tool.package + ")";
  const std::string path = arm64Dir + "/" + program;
  if (access(path.c_str(), X_OK) != 0)
    return path + " (the build makes it where g++-aarch64-linux-gnu and qemu-user are installed)";
  return "";
}

// Skips the test, or under CI fails it, when the tool or the ARM64 program is missing.
#define SKIP_IF_MISSING(tool, program)                                                       \
  do {                                                                                       \
    const std::string missing = missingOf(tool, program);                                    \
    if (!missing.empty()) {                                                                  \
      if (onCi()) FAIL() << "CI=true and " << missing << " is missing";                      \
      GTEST_SKIP() << "skipped: " << missing << " is missing; bash scripts/install-deps.sh"; \
    }                                                                                        \
  } while (false)

// The ARM64 program under qemu and the native one, with the same arguments: the same bytes.
void expectSameOutput(const std::string& program, const std::string& arguments) {
  const ProgramRun native = runProgram("'" + nativeDir + "/" + program + "'", arguments);
  ASSERT_EQ(native.status, 0) << program << " " << arguments << "\n" << native.err;
  const ProgramRun arm64 =
      runProgram("'" + qemu + "' '" + arm64Dir + "/" + program + "'", arguments);
  ASSERT_EQ(arm64.status, 0) << program << " " << arguments << "\n" << arm64.err;
  EXPECT_TRUE(arm64.out == native.out)
      << program << " " << arguments << ": " << describeDifference(arm64.out, native.out);
}

// Data lines of the trace, without the comment lines it may start with.
std::size_t dataLines(const std::string& out) {
  std::size_t n = 0;
  for (const std::string& line : splitLines(out)) n += !line.empty() && line[0] != '#';
  return n;
}

}  // namespace

// Every digit of every state (%.17g), at 9 ticks up to 400: long enough for the joint angles to
// sweep the table widely, so that one sample filled otherwise would show.
TEST(Arm64, TraceEqualsNativeByteForByte) {
  SKIP_IF_MISSING(qemuTool, "papercrowd-trace");
  // Both drive modes under the demo's scheme, and the scheme implicit in the PD torques, whose
  // Cholesky solve takes a square root.
  const char* runs[] = {"--limb-mode 1 --torso-mode 1", "--limb-mode 0 --torso-mode -1",
                        "--limb-mode 1 --torso-mode -1 --scheme implicit"};
  for (const char* modes : runs) {
    const std::string arguments = std::string("--ticks 400 --every 50 ") + modes;
    const ProgramRun native = runProgram("'" + nativeDir + "/papercrowd-trace'", arguments);
    ASSERT_EQ(dataLines(native.out), 900u) << arguments;
    expectSameOutput("papercrowd-trace", arguments);
  }
}

// The whole million-sample table, filled by the double-double routine, hashed on both sides.
TEST(Arm64, SineTableHashEqualsNative) {
  SKIP_IF_MISSING(qemuTool, "papercrowd-table-hash");
  expectSameOutput("papercrowd-table-hash", "");
}

// Scalar (fmadd, fmsub, fnmadd, fnmsub) and vector (fmla, fmls) fused multiply-adds, in the
// trace and the table's fill. The modes tool is left out: Eigen calls vector ones on purpose.
TEST(Arm64, TraceAndTableHaveNoFusedMultiplyAdd) {
  for (const char* program : {"papercrowd-trace", "papercrowd-table-hash"}) {
    SKIP_IF_MISSING(objdumpTool, program);
    const std::string binary = "'" + arm64Dir + "/" + program + "'";
    const ProgramRun fused =
        runProgram("'" + objdump + "' -d " + binary, "| grep -E '\tf(n?m(add|sub)|ml[as])\\s'");
    const std::vector<std::string> lines = splitLines(fused.out);
    EXPECT_TRUE(lines.empty()) << program << " has " << lines.size()
                               << " fused multiply-adds, the first:\n"
                               << (lines.empty() ? "" : lines[0]);
    // The disassembly itself worked: the dynamics' plain multiplications are there.
    const ProgramRun multiplies =
        runProgram("'" + objdump + "' -d " + binary, "| grep -cE '\tfmul\\s'");
    EXPECT_GT(std::stoi(multiplies.out), 100) << program;
  }
}
