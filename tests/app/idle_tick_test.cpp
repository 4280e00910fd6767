#include "idle_tick.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "camera_input.h"
#include "demo_session.h"
#include "fake_pointer.h"
#include "fake_redisplay.h"
#include "start_up.h"

namespace {

// A session at its start, the one the fake redraw request reads the tick count of.
class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setUpStartState(session);
    demoSession = &session;
    fakePointer = FakePointer{};
    fakeRedisplay = FakeRedisplay{};
  }
  void TearDown() override { demoSession = nullptr; }

  std::unique_ptr<DemoSession> owned = std::make_unique<DemoSession>();
  DemoSession& session = *owned;
  Crowd& crowd = session.crowd;
};

class IdleTick : public SessionTest, public ::testing::WithParamInterface<int> {};

// The crowd advances on every tick, but a frame is asked for only on every redrawDivisor-th one,
// and only once the whole crowd has been stepped for that tick.
TEST_P(IdleTick, RequestsAFrameOnEveryDivisorthTick) {
  const int divisor = GetParam();
  session.redrawDivisor = divisor;
  std::vector<std::uint64_t> expected;
  for (int tick = 1; tick <= 12; ++tick) {
    const double torsoBefore = crowd.jointAngles[99][0];
    runTick(session);
    EXPECT_NE(crowd.jointAngles[99][0], torsoBefore) << "tick " << tick << " left the last record";
    if (tick % divisor == 0) expected.push_back(static_cast<std::uint64_t>(tick));
    ASSERT_EQ(fakeRedisplay.requests, static_cast<int>(expected.size())) << "after tick " << tick;
  }
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(fakeRedisplay.ticks[i], expected[i]) << "request " << i;
  EXPECT_EQ(fakePointer.showRequests, 12) << "the mouse-look step runs on every tick";
}

INSTANTIATE_TEST_SUITE_P(Divisors, IdleTick, ::testing::Values(3, 1, 5),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Every" + std::to_string(info.param);
                         });

// The rings' turn and the head's swing move on at a tick, by one frame's worth for each frame
// drawn since the last tick: 12 rings of +0.05 spin and 96 figures of +0.001 degrees swing from
// the start. Ticks without a frame leave them, so that a frame drawn again without a tick between
// (a still) is the same picture.
TEST_F(SessionTest, TheAnimationMovesOnAtATickByTheFramesDrawn) {
  struct Case {
    int framesDrawn;
    double spin;
    float tilt;
  };
  const Case cases[] = {{0, 0, 0}, {1, 0.6, 0.096f}, {2, 1.2, 0.192f}};
  for (const Case& c : cases) {
    session.animation = sceneAnimationAtLoad;
    session.framesAnimated = 100;
    session.framesDrawn = 100 + static_cast<std::uint64_t>(c.framesDrawn);
    EXPECT_EQ(session.animation.spinAngle, 0.0) << "before the tick, " << c.framesDrawn;
    runTick(session);
    runTick(session);  // a tick with no frame since the last moves nothing on
    EXPECT_NEAR(session.animation.spinAngle, c.spin, 1e-12) << c.framesDrawn << " frames";
    EXPECT_NEAR(session.animation.headTilt, c.tilt, 1e-5f) << c.framesDrawn << " frames";
    EXPECT_EQ(session.animation.headTiltSpeed, 0.01f) << c.framesDrawn << " frames";
  }
}

// The whole crowd after three ticks from the start, as an array of all records' angles.
struct CrowdAngles {
  FigureState angles[figureCount];
  bool operator==(const CrowdAngles& other) const {
    return std::memcmp(angles, other.angles, sizeof angles) == 0;
  }
};

template <typename Tick>
CrowdAngles threeTicksFromTheStart(DemoSession& session, Tick tick) {
  setUpStartState(session);
  for (int i = 0; i < 3; ++i) tick();
  CrowdAngles out;
  std::memcpy(out.angles, session.crowd.jointAngles, sizeof out.angles);
  return out;
}

// Three ticks of the demo's crowd with the given drive modes.
void stepWithModes(Crowd& crowd, int limbMode, int torsoMode) {
  crowd.limbDriveMode = limbMode;
  crowd.torsoDriveMode = torsoMode;
  stepCrowd(crowd);
}

// The six pairs of drive modes each move the crowd differently, so that ending up as one of them
// says which modes the figures were stepped with.
TEST_F(SessionTest, EachPairOfDriveModesMovesTheCrowdDifferently) {
  std::vector<CrowdAngles> crowds;
  for (int limb = 0; limb < 2; ++limb)
    for (int torso = -1; torso <= 1; ++torso)
      crowds.push_back(threeTicksFromTheStart(session, [&] { stepWithModes(crowd, limb, torso); }));
  for (std::size_t i = 0; i < crowds.size(); ++i)
    for (std::size_t j = i + 1; j < crowds.size(); ++j)
      EXPECT_FALSE(crowds[i] == crowds[j]) << "mode pairs " << i << " and " << j;
}

// From a key press to the figures: what the keys leave in the two drive modes reaches every
// figure's step on the next ticks, so the crowd moves as the crowd stepped with those modes does.
struct DriveCase {
  const char* name;
  std::vector<int> keys;
  int limbMode, torsoMode;
};

void PrintTo(const DriveCase& c, std::ostream* out) { *out << c.name; }

class DriveKeysToFigures : public SessionTest, public ::testing::WithParamInterface<DriveCase> {};

TEST_P(DriveKeysToFigures, MoveTheCrowdAsItsModesDo) {
  const DriveCase& c = GetParam();
  const CrowdAngles byModes =
      threeTicksFromTheStart(session, [&] { stepWithModes(crowd, c.limbMode, c.torsoMode); });

  session.mouseLook = 1;
  bool pressed = false;
  const CrowdAngles afterKeys = threeTicksFromTheStart(session, [&] {
    if (!pressed)
      for (int key : c.keys) applySpecialKey(session, key);
    pressed = true;
    runTick(session);
  });
  EXPECT_TRUE(afterKeys == byModes)
      << "not as with limb mode " << c.limbMode << ", torso mode " << c.torsoMode;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DriveKeysToFigures,
    ::testing::Values(DriveCase{"None", {}, 0, 0}, DriveCase{"F8", {GLUT_KEY_F8}, 1, 0},
                      DriveCase{"F10", {GLUT_KEY_F10}, 0, -1},
                      DriveCase{"F11", {GLUT_KEY_F11}, 0, 1},
                      DriveCase{"F8ThenF10", {GLUT_KEY_F8, GLUT_KEY_F10}, 1, -1},
                      DriveCase{"F11ThenF8", {GLUT_KEY_F11, GLUT_KEY_F8}, 1, 0},
                      DriveCase{"F8ThenF11ThenF9", {GLUT_KEY_F8, GLUT_KEY_F11, GLUT_KEY_F9}, 0, 0}),
    [](const ::testing::TestParamInfo<DriveCase>& info) { return info.param.name; });

}  // namespace
