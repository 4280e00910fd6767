/*
 * Drives one demo test through its life. SetUp skips or fails on a missing tool, then starts the
 * Xvfb and the probe's report. startDemo launches the program and waits for its window, a drawn
 * frame and, when probed, a first reading in last. runFor and waitForPictures then wait on
 * progress measured from last or shot. TearDown keeps a picture on failure, stops the program,
 * runs stopCommand, stops the Xvfb and removes the probe.
 */
#include "demo_run.h"

#include <cstdlib>

void DemoRun::SetUp() {
  if (!missing.empty()) {
    // FAIL() returns from SetUp, so under CI the skip below is never reached.
    if (onCi()) FAIL() << "CI=true and " << missing << " is missing";
    GTEST_SKIP() << "skipped: " << missing << " is missing";
  }
  ASSERT_TRUE(startXSession(session)) << "Xvfb did not start";
  if (probed) {
    ASSERT_TRUE(makeProbe(probe, PROBE_PATH));
  }
}

void DemoRun::TearDown() {
  // The picture is grabbed before stopProgram, while the window still exists; with no window
  // found, nothing is kept.
  if (HasFailure() && program.window) {
    Screenshot last;
    if (grabWindow(last, session, program.window))
      writePpm(last, picturePrefix +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ppm");
  }
  stopProgram(program);
  // Runs only when an Xvfb session was started, and before it is stopped; the command's exit
  // status is not looked at.
  if (!stopCommand.empty() && session.display != nullptr) [[maybe_unused]]
    const int status = std::system(stopCommand.c_str());
  stopXSession(session);
  removeProbe(probe);
}

void DemoRun::startDemo(const std::string& path, const std::string& dir,
                        const std::vector<std::string>& arguments,
                        const std::vector<std::string>& environment, const std::string& title,
                        int startMs) {
  // The probe's entries go onto a copy, so the caller's environment is left as given.
  std::vector<std::string> withProbe = environment;
  if (probed) {
    for (const std::string& entry : probeEnvironment(probe, false)) withProbe.push_back(entry);
  }
  ASSERT_TRUE(launchProgram(program, session, path, dir, arguments, withProbe));
  ASSERT_TRUE(waitForWindow(program, session, title, startMs)) << "no window titled " << title;
  ASSERT_TRUE(waitForFrame(shot, program, session, startMs)) << "no frame drawn";
  if (probed) {
    // This first reading is the baseline the first runFor counts from.
    ASSERT_TRUE(readProbe(last, program, probe, startMs)) << "no reading from the probe";
  }
}

void DemoRun::runFor(std::uint64_t ticks, std::uint64_t frames) {
  ASSERT_TRUE(probed) << "runFor counts the probe's ticks and frames";
  ProbeReading now;
  ASSERT_TRUE(waitForProgress(now, program, probe, last, ticks, frames, demoProgressMs))
      << "the program stalled at tick " << now.ticks << ", frame " << now.frames;
  // The baseline moves forward on each call, so ticks and frames count from the previous wait, not
  // from the start.
  last = now;
}

void DemoRun::waitForPictures(int count) {
  ASSERT_TRUE(grabWindow(shot, session, program.window));
  for (int i = 0; i < count; ++i) {
    // Each new picture is compared with the one just before it, so count means count successive
    // changes, not count differences from the first.
    const Screenshot previous = shot;
    ASSERT_TRUE(waitForNewPicture(shot, program, session, previous, demoProgressMs))
        << "the window showed " << i << " new pictures, then none for " << demoProgressMs << " ms";
  }
}
