#pragma once

// The one fixture of the tests that run a real demo window, the desktop build, the Windows build
// under Wine and the installed package alike: an Xvfb of the test's own, the program in it, the
// bounds on every wait, the CI policy for a missing tool, and the window kept as a picture when a
// test fails. Every wait is for the program's own progress (its ticks and frames as the probe
// counts them, or new pictures in its window), bounded by a deadline that only a hang reaches.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ci_policy.h"
#include "probe_reader.h"
#include "x_session.h"

// Bounds that only a hang reaches: a two-core machine pinned to one core or beside two busy loops
// may run the program a hundred times slower than a quiet one.
constexpr int demoStartMs = 120000;
constexpr int demoProgressMs = 120000;

class DemoRun : public ::testing::Test {
 protected:
  // Skips the test when missing names what it needs and is not there ("a file (how to get it)");
  // under CI that is a failure. Otherwise starts the Xvfb, and makes the probe's report when
  // probed.
  void SetUp() override;

  // Keeps the window as PICTURE_PREFIX + the test's name + ".ppm" when the test failed, stops the
  // program, runs stopCommand (what the program leaves behind) and stops the Xvfb.
  void TearDown() override;

  // Starts program in dir with arguments and environment added, and waits up to startMs for its
  // window titled title and for a drawn frame (in shot); probed, with the probe in it.
  void startDemo(const std::string& program, const std::string& dir,
                 const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment, const std::string& title,
                 int startMs = demoStartMs);

  // Probed only: waits until the program has done at least ticks more ticks and frames more
  // frames than at the last wait (or its start), enough for the events sent so far to be handled
  // and drawn.
  void runFor(std::uint64_t ticks = 30, std::uint64_t frames = 4);

  // Waits until the window has shown count new pictures, the last in shot: a program the probe
  // cannot watch (the Windows build under Wine) is seen to go on by its crowd's motion.
  void waitForPictures(int count);

  std::string missing;        // set before SetUp: what the test needs and lacks, if anything
  std::string picturePrefix;  // the failure picture's name starts with this
  std::string stopCommand;    // run through the shell after the program stops, if not empty
  bool probed = false;        // set before SetUp: the program runs with live_probe.c preloaded
  XSession session;
  RunningProgram program;
  Screenshot shot;  // the frame startDemo waited for, or the last of waitForPictures
  Probe probe;
  ProbeReading last;  // the probe's reading at the last wait
};
