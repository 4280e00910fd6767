// The trace tool built for node prints what the desktop's prints, byte for byte: in two pairs of
// drive modes over enough ticks for the table sines to matter, and through a pipe read slowly; and
// its progress stays off a standard error that is not a terminal.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "ci_policy.h"
#include "output_difference.h"
#include "run_program.h"

namespace {

const std::string nodeTrace = NODE_TRACE_PROGRAM;
const std::string desktopTrace = TRACE_PROGRAM;

class NodeTrace : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(nodeTrace.c_str(), X_OK) == 0) return;
    if (onCi()) FAIL() << nodeTrace << " is missing: the browser build did not run";
    GTEST_SKIP() << nodeTrace << " is missing (Emscripten not installed?)";
  }
};

TEST_F(NodeTrace, PrintsTheDesktopsTraceInEveryModePair) {
  for (const char* modes : {"--limb-mode 1 --torso-mode -1", "--limb-mode 0 --torso-mode 1"}) {
    const std::string options = std::string("--ticks 400 --every 100 ") + modes;
    const ProgramRun node = runProgram(nodeTrace, options);
    const ProgramRun desktop = runProgram(desktopTrace, options);
    ASSERT_EQ(node.status, 0) << node.err;
    ASSERT_EQ(desktop.status, 0) << desktop.err;
    EXPECT_TRUE(node.out == desktop.out)
        << options << ": " << describeDifference(node.out, desktop.out);
  }
}

// A reader that drains the pipe only after a while still gets all of it.
TEST_F(NodeTrace, ASlowReaderGetsAllOfIt) {
  const std::string options = "--ticks 400 --every 100";
  const ProgramRun node = runProgram(nodeTrace, options + " | (sleep 1 && cat)");
  const ProgramRun desktop = runProgram(desktopTrace, options);
  EXPECT_EQ(node.out.size(), desktop.out.size());
  EXPECT_TRUE(node.out == desktop.out) << describeDifference(node.out, desktop.out);
}

// Progress lines go to standard error only when it is a terminal: redirected to a file, it stays
// empty over a run long enough (several seconds) for them to appear.
TEST_F(NodeTrace, NoProgressOnARedirectedStandardError) {
  const ProgramRun node = runProgram(nodeTrace, "--ticks 5000 --record 0 >/dev/null");
  EXPECT_EQ(node.status, 0);
  EXPECT_EQ(node.err, "") << "the node trace wrote progress to a file";
}

}  // namespace
