// The demo as built for Windows (windows/papercrowd.exe in the build folder), run under Wine in an
// Xvfb of its own: what it prints, its window, the arrow keys, mouse look through the Win32 pointer
// calls, the cursor's return, textures on a GL without non-power-of-two sides, and F4. Where
// MinGW-w64 or Wine is missing the tests are skipped, except under CI (CI=true), where that is a
// failure.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "demo_run.h"
#include "picture_stats.h"
#include "x_session.h"

namespace {

const std::string wine = WINE64_PATH;
// The .exe and its pictures: the cross build's folder, or PAPERCROWD_WINDOWS_DIR (the unpacked
// zip).
std::string windowsFolder() {
  const char* dir = std::getenv("PAPERCROWD_WINDOWS_DIR");
  return dir != nullptr && *dir != '\0' ? dir : WINDOWS_DIR;
}
const std::string windowsDir = windowsFolder();
const std::string exePath = windowsDir + "/papercrowd.exe";
const std::string winePrefix = WINE_PREFIX;

// Wine starts slowly the first time (it sets up the prefix) and on a loaded machine.
constexpr int startMs = 2 * demoStartMs;

// The window's title, the invocation path as Windows sees it: the Unix root is drive Z:.
std::string windowTitle() {
  std::string title = "Z:" + exePath;
  std::replace(title.begin(), title.end(), '/', '\\');
  return title;
}

// Xlib ends the process on an error; a window of Wine's may go while it is looked at.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

class Wine : public DemoRun {
 protected:
  Wine() {
    if (access(wine.c_str(), X_OK) != 0)
      missing = wine + " (Debian package wine64; bash scripts/install-deps.sh)";
    else if (access(exePath.c_str(), R_OK) != 0)
      missing = exePath + " (the build makes it where g++-mingw-w64-x86-64 is installed)";
    picturePrefix = "wine-";
    // Ends what is left of Wine in this prefix (its server, explorer) before the X server goes.
    stopCommand =
        "WINEPREFIX='" + winePrefix + "' '" + wine.substr(0, wine.rfind('/')) + "/wineserver' -k";
  }

  void SetUp() override {
    DemoRun::SetUp();
    XSetErrorHandler(ignoreXError);
  }

  // Starts the .exe under Wine and waits for its first drawn frame; extensions goes to the host's
  // Mesa as MESA_EXTENSION_OVERRIDE.
  void start(const std::string& extensions = "") {
    startDemo(wine, windowsDir, {"papercrowd.exe"},
              {"WINEPREFIX=" + winePrefix, "WINEDEBUG=-all",
               "WINEDLLOVERRIDES=mscoree,mshtml=", "MESA_EXTENSION_OVERRIDE=" + extensions},
              windowTitle(), startMs);
  }

  // The crowd's footprint averaged over five frames, two pictures apart.
  Footprint look() {
    Footprint f;
    EXPECT_TRUE(averageFootprint(f, session, program, 5, 2, demoProgressMs));
    return f;
  }

  // Looks until done(footprint) holds, for up to demoProgressMs; the last look in f.
  template <typename Done>
  bool lookUntil(Footprint& f, Done done) {
    for (const long long deadline = nowMs() + demoProgressMs; nowMs() < deadline;) {
      f = look();
      if (done(f)) return true;
    }
    return false;
  }
};

TEST_F(Wine, PrintsNinetySixShowsTheCrowdAndQuitsOnF4) {
  start();
  ASSERT_EQ(shot.width, 400);
  ASSERT_EQ(shot.height, 400);
  // Written before the window opened; Wine passes it on from its own console layer.
  EXPECT_TRUE(waitForOutput(program, "96", demoProgressMs)) << "while running";
  EXPECT_EQ(program.output, "96") << "while running";

  for (int x0 : {0, shot.width - 10})
    for (int y0 : {0, shot.height - 10})
      EXPECT_EQ(colouredIn(shot, x0, y0, x0 + 9, y0 + 9), 0) << "corner " << x0 << "," << y0;
  EXPECT_GT(colouredIn(shot, 0, 0, shot.width - 1, shot.height - 1), 2000)
      << "the crowd is missing";

  pressKey(session, XK_F4);
  ASSERT_TRUE(waitForExit(program, demoProgressMs)) << "F4 did not end it";
  EXPECT_EQ(program.exitStatus, 0);
  EXPECT_EQ(program.output, "96") << "in the whole run";
}

// Without non-power-of-two textures, as on Windows' own OpenGL 1.1 renderer, the figures keep
// their colours through the fog instead of turning into grey boxes.
TEST_F(Wine, FiguresAreTexturedOnAGlWithoutNonPowerOfTwoTextures) {
  start("-GL_ARB_texture_non_power_of_two");
  Footprint near;
  ASSERT_TRUE(averageFootprint(near, session, program, 5, 3, demoProgressMs, 200, 200, 70));
  std::printf("%d coloured pixels near the centre, mean saturation %.3f\n", near.coloured,
              near.meanSaturation);
  EXPECT_GT(near.coloured, 200);
  EXPECT_GT(near.meanSaturation, 0.06) << "grey boxes";
}

TEST_F(Wine, UpFliesTowardsTheCrowd) {
  start();
  const Footprint atStart = look();
  // Fifteen steps forward: the crowd grows by between 100 / 85, its centre's nearness, and the
  // growth of the sphere's apparent radius, tan(asin(40 / distance)); its centre stays put.
  for (int i = 0; i < 15; ++i) pressKey(session, XK_Up);
  const auto apparentRadius = [](double distance) { return std::tan(std::asin(40 / distance)); };
  const double low = 100.0 / 85.0 - 0.04, high = apparentRadius(85) / apparentRadius(100) + 0.04;
  Footprint closer;
  const bool grown = lookUntil(closer, [&](const Footprint& f) {
    const double growth = f.spread / atStart.spread;
    return growth > low && growth < high;
  });
  EXPECT_TRUE(grown) << "grew by " << closer.spread / atStart.spread << ", expected " << low
                     << " to " << high;
  EXPECT_NEAR(closer.centreX, atStart.centreX, 10);
}

TEST_F(Wine, MouseLookTurnsTheViewAndTheCursorComesBack) {
  start();
  for (int i = 0; i < 30; ++i) pressKey(session, XK_Down);  // the turned view still holds it all
  Footprint before;
  CameraPose camera;
  camera.z = 130;
  double column = 0, row = 0;
  ASSERT_TRUE(projectPoint(column, row, camera, 0, 0, 0));
  ASSERT_TRUE(lookUntil(before, [&](const Footprint& f) {
    return std::abs(f.centreX - column) < 6 && std::abs(f.centreY - row) < 6;
  })) << "Down did not back off";

  movePointer(session, 300, 300);  // over the window
  EXPECT_TRUE(waitForCursor(session, true, demoProgressMs));
  pressKey(session, XK_Insert);
  ASSERT_TRUE(waitForPointer(session, 200, 200, demoProgressMs))
      << "Insert puts the pointer at (200, 200)";
  EXPECT_TRUE(waitForCursor(session, false, demoProgressMs)) << "mouse look hides the cursor";
  // Insert moved the pointer before mouse look read it: its place before does not turn the view.
  const Footprint switchedOn = look();
  EXPECT_NEAR(switchedOn.centreX, before.centreX, 6) << "the view turned on Insert";
  EXPECT_NEAR(switchedOn.centreY, before.centreY, 6) << "the view turned on Insert";

  // 40 pixels right and 30 up turn the view right by 0.2 rad and up by 0.15: the crowd moves left
  // and down in the picture, at least to where the turned camera sees the sphere's centre or its
  // outline's middle. Wine may report the pointer's old place once more after the warp back, and
  // the view then turns twice as far: these bounds are one-sided.
  movePointer(session, 240, 170);
  ASSERT_TRUE(waitForPointer(session, 200, 200, demoProgressMs))
      << "the pointer is pulled back to (200, 200)";
  CameraPose turnedCamera = camera;
  turnedCamera.yaw -= 0.2;
  turnedCamera.pitch -= 0.15;
  double centre[2] = {}, outline[2] = {};
  ASSERT_TRUE(projectPoint(centre[0], centre[1], turnedCamera, 0, 0, 0));
  ASSERT_TRUE(sphereOutlineCentre(outline[0], outline[1], turnedCamera, 40));
  const double leftOf = std::max(centre[0], outline[0]) + 6;
  const double below = std::min(centre[1], outline[1]) - 6;
  Footprint turned;
  EXPECT_TRUE(lookUntil(
      turned, [&](const Footprint& f) { return f.centreX < leftOf && f.centreY > below; }))
      << "centre (" << turned.centreX << ", " << turned.centreY << "), expected left of " << leftOf
      << " and below " << below;

  // Many frames with mouse look on; switched off, the cursor is back within a tenth as many, not
  // after as many ticks again as it was hidden for (a hide counted on every tick).
  waitForPictures(100);
  EXPECT_FALSE(cursorVisible(session));
  pressKey(session, XK_Insert);
  int pictures = 0;
  for (; pictures <= 10 && !cursorVisible(session); ++pictures) waitForPictures(1);
  EXPECT_TRUE(cursorVisible(session)) << "the cursor stays hidden after mouse look";
}

}  // namespace
