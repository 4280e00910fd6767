#include "demo_run.h"

#include <cstdlib>

void DemoRun::SetUp() {
  if (!missing.empty()) {
    if (onCi()) FAIL() << "CI=true and " << missing << " is missing";
    GTEST_SKIP() << "skipped: " << missing << " is missing";
  }
  ASSERT_TRUE(startXSession(session)) << "Xvfb did not start";
}

void DemoRun::TearDown() {
  if (HasFailure() && program.window) {
    Screenshot last;
    if (grabWindow(last, session, program.window))
      writePpm(last, picturePrefix +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ppm");
  }
  stopProgram(program);
  if (!stopCommand.empty() && session.display != nullptr) [[maybe_unused]]
    const int status = std::system(stopCommand.c_str());
  stopXSession(session);
}

void DemoRun::startDemo(const std::string& path, const std::string& dir,
                        const std::vector<std::string>& arguments,
                        const std::vector<std::string>& environment, const std::string& title,
                        int startMs) {
  ASSERT_TRUE(launchProgram(program, session, path, dir, arguments, environment));
  ASSERT_TRUE(waitForWindow(program, session, title, startMs)) << "no window titled " << title;
  ASSERT_TRUE(waitForFrame(shot, program, session, startMs)) << "no frame drawn";
}
