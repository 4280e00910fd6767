// The real program in a real X server: what it prints, and what its window shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "demo_run.h"
#include "picture_stats.h"
#include "x_session.h"

namespace {

const std::string programPath = PAPERCROWD_PATH;
const std::string programDir = PAPERCROWD_DIR;  // holds the pictures

class DemoWindow : public DemoRun {
 protected:
  DemoWindow() { probed = true; }

  // Starts the demo in dir, with environment added, and waits for its first drawn frame. With
  // errFile, its standard error goes there (through a shell that then becomes the demo, so its
  // title is still its path).
  void start(const std::string& dir, const std::vector<std::string>& environment = {},
             const std::string& errFile = "") {
    if (errFile.empty()) {
      startDemo(programPath, dir, {}, environment, programPath);
    } else {
      startDemo("/bin/sh", dir, {"-c", "exec \"$0\" 2>\"$1\"", programPath, errFile}, environment,
                programPath);
    }
  }
};

// Where the window opens, and how large: 400 x 400 at (100, 100), so that the mouse look's
// recentring point, (200, 200) on the screen, lies in it.
TEST_F(DemoWindow, OpensAtItsPlaceAndSize) {
  start(programDir);
  EXPECT_EQ(shot.width, 400);
  EXPECT_EQ(shot.height, 400);
  int x = -1, y = -1;
  ASSERT_TRUE(windowOrigin(session, program.window, x, y));
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 100);
}

// A GL without non-power-of-two textures, as Windows' own renderer is, still shows the figures in
// their colours, not as grey boxes: the crowd's near side keeps colour through the fog.
TEST_F(DemoWindow, FiguresAreTexturedOnAGlWithoutNonPowerOfTwoTextures) {
  for (const char* extensions : {"", "-GL_ARB_texture_non_power_of_two"}) {
    start(programDir, {std::string("MESA_EXTENSION_OVERRIDE=") + extensions});
    Footprint near;
    ASSERT_TRUE(averageFootprint(near, session, program, 5, 3, demoProgressMs, 200, 200, 70));
    std::printf("extensions '%s': %d coloured pixels near the centre, mean saturation %.3f\n",
                extensions, near.coloured, near.meanSaturation);
    EXPECT_GT(near.coloured, 200) << extensions;
    EXPECT_GT(near.meanSaturation, 0.06) << extensions;
    stopProgram(program);
  }
}

TEST_F(DemoWindow, PrintsExactlyNinetySixAtOnceAndNothingElse) {
  start(programDir);
  readOutput(program, 0);
  EXPECT_EQ(program.output, "96") << "while running";  // flushed before the window even opened
  runFor(300, 100);
  ASSERT_TRUE(isRunning(program));
  stopProgram(program);
  EXPECT_EQ(program.output, "96") << "in the whole run";
}

TEST_F(DemoWindow, CornersAreTheWhiteBackground) {
  start(programDir);
  runFor(60, 20);
  ASSERT_TRUE(grabWindow(shot, session, program.window));
  for (int x0 : {0, shot.width - 10})
    for (int y0 : {0, shot.height - 10})
      EXPECT_EQ(colouredIn(shot, x0, y0, x0 + 9, y0 + 9), 0) << "corner " << x0 << "," << y0;
  EXPECT_GT(colouredIn(shot, 0, 0, shot.width - 1, shot.height - 1), 2000)
      << "the crowd is missing";
}

TEST_F(DemoWindow, FigureZeroStandsAtTheTopOfTheSphere) {
  start(programDir);
  double column = 0, row = 0;
  ASSERT_TRUE(projectPoint(column, row, CameraPose{}, 0, 40, 0));  // about (200, 61)
  const int c = static_cast<int>(std::lround(column)), r = static_cast<int>(std::lround(row));
  // Seen almost edge-on, the figure at the pole is a small grey mark around its base point ...
  EXPECT_GE(colouredIn(shot, c - 6, r - 6, c + 6, r + 6), 6);
  // ... with nothing above it: the sphere's outline tops out near row 49.
  EXPECT_EQ(colouredIn(shot, c - 30, 0, c + 30, r - 25), 0);
}

TEST_F(DemoWindow, FogGreysTheFarFiguresMoreThanTheNearOnes) {
  start(programDir);
  // Centre of the window: the sphere's near side, 60 to 70 units from the eye, where the fog
  // leaves some colour. Near the outline: 90 and more, all fog grey.
  const Footprint near = footprintIn(shot, 200, 200, 70);
  const Footprint far = footprintIn(shot, 200, 200, 150, 125);
  ASSERT_GT(near.coloured, 200);
  ASSERT_GT(far.coloured, 100);
  const double nearSaturation = near.meanSaturation;
  const double farSaturation = far.meanSaturation;
  EXPECT_GT(nearSaturation, farSaturation + 0.04)
      << "near " << nearSaturation << ", far " << farSaturation;
  EXPECT_LT(farSaturation, 0.03);
}

// Started from a folder without its pictures, it runs, draws nothing but background, still prints
// exactly 96, and says on standard error which pictures it missed, where it looked and why.
TEST_F(DemoWindow, RunsWithoutItsPicturesAndNamesEachMissingOne) {
  char dir[] = "/tmp/papercrowd-empty-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string errFile = std::string(dir) + ".stderr";
  start(dir, {}, errFile);
  runFor(60, 20);
  EXPECT_TRUE(isRunning(program));
  ASSERT_TRUE(grabWindow(shot, session, program.window));
  // Every sprite is a zero-sized quad: nothing but background.
  EXPECT_EQ(colouredIn(shot, 0, 0, shot.width - 1, shot.height - 1), 0);
  stopProgram(program);
  EXPECT_EQ(program.output, "96");

  std::ifstream err(errFile);
  std::vector<std::string> lines;
  for (std::string line; std::getline(err, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 14u);
  const std::string first = lines[0];
  EXPECT_NE(first.find("torso.tga"), std::string::npos) << first;
  EXPECT_NE(first.find(dir), std::string::npos) << first;
  EXPECT_NE(first.find("No such file or directory"), std::string::npos) << first;
  EXPECT_NE(lines[13].find("head2.tga"), std::string::npos) << lines[13];
  std::remove(errFile.c_str());
  rmdir(dir);
}

}  // namespace
