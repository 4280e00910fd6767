/*
 * Tests the special-key, mouse-look and reshape handlers, each against a fresh DemoSession. The
 * arrow keys move the camera one unit, F8 to F11 set the crowd's two drive modes and Insert
 * toggles mouse look. F4 ends the process, and the other key codes listed change nothing. The
 * pointer is the global fakePointer, which the handlers reach through readPointer, movePointer and
 * showCursor. SetUp resets it, so its counts of reads, moves and show and hide requests start at
 * zero in every test.
 */
#include "camera_input.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>

#include "camera.h"
#include "demo_session.h"
#include "fake_pointer.h"

namespace {

// Half a turn in radians, the yaw at which the arrow cases expect the view to look along -z; kept
// as a float so it compares equal to the float camera.yaw.
const float startYaw = static_cast<float>(180.0 / degreesPerRadian);

class CameraInput : public ::testing::Test {
 protected:
  void SetUp() override {
    // These start values are what OtherKey checks nothing has moved from; mouseLook and
    // redrawDivisor are left as the session makes them (1 and 3, per OtherKey).
    camera = Camera{0.0, 0.0, 100.0, startYaw, 0.0f};
    crowd.limbDriveMode = 0;
    crowd.torsoDriveMode = 0;
    // fakePointer is global, so without this reset its counters would carry over from the previous
    // test.
    fakePointer = FakePointer{};
  }
  void press(int key) { applySpecialKey(session, key); }

  // owned must be declared before the three references: members are initialised in declaration
  // order, and they bind into the session it holds.
  std::unique_ptr<DemoSession> owned = std::make_unique<DemoSession>();
  DemoSession& session = *owned;
  Camera& camera = session.camera;
  Crowd& crowd = session.crowd;
};

struct MoveCase {
  int key;
  double x, y, z;
};
// Lets gtest name a failing case by its key instead of printing the struct's bytes.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << "key " << c.key; }

// Any key but Up, Down and Left is named Right, which only the Right case reaches here.
std::string arrowName(const ::testing::TestParamInfo<MoveCase>& info) {
  switch (info.param.key) {
    case GLUT_KEY_UP:
      return "Up";
    case GLUT_KEY_DOWN:
      return "Down";
    case GLUT_KEY_LEFT:
      return "Left";
    default:
      return "Right";
  }
}

class ArrowKey : public CameraInput, public ::testing::WithParamInterface<MoveCase> {};

// The start view looks along -z; left is -x.
TEST_P(ArrowKey, MovesOneUnitFromTheStartingView) {
  const MoveCase& c = GetParam();
  press(c.key);
  EXPECT_NEAR(camera.x, c.x, 1e-6);
  // With pitch 0 a move stays level, so y must stay at 0 almost exactly.
  EXPECT_NEAR(camera.y, c.y, 1e-12);
  EXPECT_NEAR(camera.z, c.z, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Arrows, ArrowKey,
                         ::testing::Values(MoveCase{GLUT_KEY_UP, 0.0, 0.0, 99.0},
                                           MoveCase{GLUT_KEY_DOWN, 0.0, 0.0, 101.0},
                                           MoveCase{GLUT_KEY_LEFT, -1.0, 0.0, 100.0},
                                           MoveCase{GLUT_KEY_RIGHT, 1.0, 0.0, 100.0}),
                         arrowName);

TEST_F(CameraInput, ForwardFollowsPitchButSidewaysStaysHorizontal) {
  camera.yaw = 0.5f;
  camera.pitch = 0.3f;
  // Read back after the assignments, so the expectations use the same float-rounded angles the
  // handler sees.
  const double yaw = camera.yaw;
  const double pitch = camera.pitch;

  press(GLUT_KEY_UP);
  EXPECT_NEAR(camera.x, std::sin(yaw) * std::cos(pitch), 1e-12);
  EXPECT_NEAR(camera.y, -std::sin(pitch), 1e-12);  // positive pitch looks down
  EXPECT_NEAR(camera.z, 100.0 + std::cos(yaw) * std::cos(pitch), 1e-12);
  const double travelled = std::hypot(camera.x, camera.y, camera.z - 100.0);
  EXPECT_NEAR(travelled, 1.0, 1e-12);

  // Down undoes Up, so Right starts again from (0, 0, 100); at the start yaw pi the same formulas
  // give x = -cos(pi) = 1, the Right case above.
  press(GLUT_KEY_DOWN);
  const double yBefore = camera.y;
  press(GLUT_KEY_RIGHT);
  EXPECT_EQ(camera.y, yBefore);
  EXPECT_NEAR(camera.x, -std::cos(yaw), 1e-12);
  EXPECT_NEAR(camera.z, 100.0 + std::sin(yaw), 1e-12);
}

struct DriveCase {
  int keys[2];
  int limb, torso;
};
void PrintTo(const DriveCase& c, std::ostream* os) {
  *os << "key " << c.keys[0] << " then " << c.keys[1];
}

class DriveKeys : public CameraInput, public ::testing::WithParamInterface<DriveCase> {};

TEST_P(DriveKeys, SetTheTwoModes) {
  const DriveCase& c = GetParam();
  for (int key : c.keys) press(key);
  EXPECT_EQ(crowd.limbDriveMode, c.limb);
  EXPECT_EQ(crowd.torsoDriveMode, c.torso);
}

// Read together, the cases show F8 setting limb 1 and torso 0, F9 (after F11) leaving both at 0,
// F10 setting torso -1 and F11 torso 1, with F10 and F11 keeping the limb mode.
INSTANTIATE_TEST_SUITE_P(
    Pairs, DriveKeys,
    ::testing::Values(DriveCase{{GLUT_KEY_F10, GLUT_KEY_F8}, 1, 0},  // F8 resets the torso drive
                      DriveCase{{GLUT_KEY_F11, GLUT_KEY_F9}, 0, 0},
                      DriveCase{{GLUT_KEY_F8, GLUT_KEY_F10}, 1, -1},  // F10 keeps the limb mode
                      DriveCase{{GLUT_KEY_F8, GLUT_KEY_F11}, 1, 1},
                      DriveCase{{GLUT_KEY_F11, GLUT_KEY_F10}, 0, -1}),
    [](const ::testing::TestParamInfo<DriveCase>& info) {
      // GLUT's codes for F1 to F12 are 1 to 12, so the key codes read as the keys' names, as in
      // F10ThenF8.
      return "F" + std::to_string(info.param.keys[0]) + "ThenF" +
             std::to_string(info.param.keys[1]);
    });

// Starting from 1 (off), Insert gives -1 (on) and then 1 again; each press, in either direction,
// moves the pointer once to (200, 200).
TEST_F(CameraInput, InsertTogglesMouseLookAndRecentresThePointer) {
  fakePointer.x = 17;
  fakePointer.y = 350;
  press(GLUT_KEY_INSERT);
  EXPECT_EQ(session.mouseLook, -1);
  EXPECT_EQ(fakePointer.moves, 1);
  EXPECT_EQ(fakePointer.x, 200);
  EXPECT_EQ(fakePointer.y, 200);

  fakePointer.x = 5;
  press(GLUT_KEY_INSERT);
  EXPECT_EQ(session.mouseLook, 1);
  EXPECT_EQ(fakePointer.moves, 2);
  EXPECT_EQ(fakePointer.x, 200);
}

class OtherKey : public CameraInput, public ::testing::WithParamInterface<int> {};

TEST_P(OtherKey, ChangesNothing) {
  press(GetParam());
  EXPECT_EQ(camera.x, 0.0);
  EXPECT_EQ(camera.y, 0.0);
  EXPECT_EQ(camera.z, 100.0);
  EXPECT_EQ(camera.yaw, startYaw);
  EXPECT_EQ(camera.pitch, 0.0f);
  EXPECT_EQ(crowd.limbDriveMode, 0);
  EXPECT_EQ(crowd.torsoDriveMode, 0);
  EXPECT_EQ(session.mouseLook, 1);
  EXPECT_EQ(session.redrawDivisor, 3);
  EXPECT_EQ(fakePointer.moves, 0);
}

// F4 (exits), F8 to F11 (drive modes), Insert and the arrows are left out; 0, -1 and 0x7fffffff
// are codes outside GLUT's keys.
INSTANTIATE_TEST_SUITE_P(Keys, OtherKey,
                         ::testing::Values(GLUT_KEY_F1, GLUT_KEY_F2, GLUT_KEY_F3, GLUT_KEY_F5,
                                           GLUT_KEY_F6, GLUT_KEY_F7, GLUT_KEY_F12, GLUT_KEY_PAGE_UP,
                                           GLUT_KEY_PAGE_DOWN, GLUT_KEY_HOME, GLUT_KEY_END, 97, 98,
                                           0, -1, 0x7fffffff),
                         [](const ::testing::TestParamInfo<int>& info) {
                           // Named by index, since a name built from the code would carry the '-'
                           // of -1, which a test name may not contain.
                           return "Code" + std::to_string(info.index);
                         });

TEST(CameraInputExit, F4EndsTheProcessWithStatusZero) {
  const auto session = std::make_unique<DemoSession>();
  // F4 exits the process, so it runs in a death-test child, with a session of its own because
  // there is no fixture here.
  EXPECT_EXIT(applySpecialKey(*session, GLUT_KEY_F4), ::testing::ExitedWithCode(0), "");
}

// Where the pointer is put, the yaw and pitch changes expected from the start view, and whether
// the update recentres the pointer.
struct LookCase {
  int px, py;
  double yawChange, pitchChange;
  bool recentred;
};
void PrintTo(const LookCase& c, std::ostream* os) { *os << "pointer at " << c.px << "," << c.py; }

class MouseLook : public CameraInput, public ::testing::WithParamInterface<LookCase> {};

TEST_P(MouseLook, TurnsByThePointerDisplacement) {
  const LookCase& c = GetParam();
  // -1 is mouse look on.
  session.mouseLook = -1;
  fakePointer.x = c.px;
  fakePointer.y = c.py;
  updateMouseLook(session);
  EXPECT_NEAR(camera.yaw - startYaw, c.yawChange, 1e-6);
  EXPECT_NEAR(camera.pitch, c.pitchChange, 1e-6);
  EXPECT_EQ(fakePointer.moves, c.recentred ? 1 : 0);
  EXPECT_EQ(fakePointer.x, c.recentred ? 200 : c.px);
  EXPECT_EQ(fakePointer.y, c.recentred ? 200 : c.py);
  // With mouse look on, each update asks once to hide the cursor and never to show it.
  EXPECT_EQ(fakePointer.hideRequests, 1);
  EXPECT_EQ(fakePointer.showRequests, 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Pointer, MouseLook, ::testing::Values(
    LookCase{210, 200, -0.05, 0.0, true},   // right turns the view right
    LookCase{201, 199, 0.0, 0.0, false},    // inside the dead zone
    LookCase{199, 201, 0.0, 0.0, false},
    LookCase{202, 200, -0.01, 0.0, true},   // just outside it
    LookCase{200, 215, 0.0, 0.075, true},   // down tilts the view down
    LookCase{180, 190, 0.1, -0.05, true}),
    [](const ::testing::TestParamInfo<LookCase>& info) {
      return "At" + std::to_string(info.param.px) + "x" + std::to_string(info.param.py);
    });
// clang-format on

TEST_F(CameraInput, MouseLookOffShowsTheCursorAndLeavesThePointerAlone) {
  // Mouse look is at its start value 1 (off), so each update only asks to show the cursor: 3
  // updates, 3 show requests and no reads, however far off centre the pointer is.
  fakePointer.x = 300;
  for (int tick = 0; tick < 3; ++tick) updateMouseLook(session);
  EXPECT_EQ(fakePointer.showRequests, 3);
  EXPECT_EQ(fakePointer.reads, 0);
  EXPECT_EQ(fakePointer.moves, 0);
  EXPECT_EQ(camera.yaw, startYaw);
}

TEST_F(CameraInput, MouseLookWithoutAReadablePointerChangesNothing) {
  session.mouseLook = -1;
  // readPointer now returns false, and the update must then leave the camera and the pointer as
  // they are.
  fakePointer.readable = false;
  updateMouseLook(session);
  EXPECT_EQ(camera.yaw, startYaw);
  EXPECT_EQ(camera.pitch, 0.0f);
  EXPECT_EQ(fakePointer.moves, 0);
}

TEST_F(CameraInput, ReshapeStoresTheAspectRatioAndSurvivesZeroHeight) {
  reshapeSession(session, 800, 400);
  // 800 / 400 = 2; with zero height, or zero width and height, only a finite positive ratio is
  // required, not any particular value.
  EXPECT_FLOAT_EQ(session.aspectRatio, 2.0f);
  reshapeSession(session, 400, 0);
  EXPECT_TRUE(std::isfinite(session.aspectRatio));
  EXPECT_GT(session.aspectRatio, 0.0f);
  reshapeSession(session, 0, 0);
  EXPECT_TRUE(std::isfinite(session.aspectRatio));
  EXPECT_GT(session.aspectRatio, 0.0f);
}

}  // namespace
