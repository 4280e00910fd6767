// The progress line: on a terminal it is drawn at the start and cleared at the end; anywhere else
// standard error stays empty.
#include "progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#ifdef __linux__
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#endif

namespace {

TEST(Progress, RedirectedStandardErrorStaysEmpty) {
  testing::internal::CaptureStderr();  // a file, not a terminal
  Progress progress;
  startProgress(progress, "papercrowd-test", "ticks", 10);
  showProgress(progress, 5);
  endProgress(progress);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(progress.shown);
}

#ifdef __linux__
// Standard error on a pseudo-terminal of the test's own, read back from its other side.
TEST(Progress, OnATerminalTheLineIsDrawnAtTheStartAndClearedAtTheEnd) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  dup2(terminal, STDERR_FILENO);

  Progress progress;
  startProgress(progress, "papercrowd-test", "ticks", 10);
  const bool shown = progress.shown, displayed = progress.displayed;
  endProgress(progress);
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  close(terminal);

  const std::string expected = "\rpapercrowd-test: 0 of 10 ticks (0 %) \r\033[K";
  std::string written;
  char buffer[256];
  for (ssize_t n;
       written.size() < expected.size() && (n = read(master, buffer, sizeof buffer)) > 0;) {
    written.append(buffer, static_cast<std::size_t>(n));
  }
  close(master);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(displayed);
  EXPECT_FALSE(progress.displayed);
  EXPECT_EQ(written, expected);
}
#endif

}  // namespace
