#include "idle_tick.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "camera_input.h"
#include "demo_state.h"
#include "fake_pointer.h"
#include "fake_redisplay.h"
#include "start_up.h"

namespace {

class IdleTick : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() { setUpStartState(); }
  void SetUp() override {
    tickCount = 0;
    mouseLook = 1;
    fakePointer = FakePointer{};
    fakeRedisplay = FakeRedisplay{};
  }
};

// The crowd advances on every tick, but a frame is asked for only on every redrawDivisor-th one,
// and only once the whole crowd has been stepped for that tick.
TEST_P(IdleTick, RequestsAFrameOnEveryDivisorthTick) {
  redrawDivisor = GetParam();
  std::vector<std::uint64_t> expected;
  for (int tick = 1; tick <= 12; ++tick) {
    const double torsoBefore = crowd.jointAngles[99][0];
    idleTick();
    EXPECT_NE(crowd.jointAngles[99][0], torsoBefore) << "tick " << tick << " left the last record";
    if (tick % redrawDivisor == 0) expected.push_back(static_cast<std::uint64_t>(tick));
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

// The whole crowd after three ticks from the start, as an array of all records' angles.
struct CrowdAngles {
  FigureState angles[figureCount];
  bool operator==(const CrowdAngles& other) const {
    return std::memcmp(angles, other.angles, sizeof angles) == 0;
  }
};

template <typename Tick>
CrowdAngles threeTicksFromTheStart(Tick tick) {
  setUpStartState();
  for (int i = 0; i < 3; ++i) tick();
  CrowdAngles out;
  std::memcpy(out.angles, crowd.jointAngles, sizeof out.angles);
  return out;
}

// Three ticks of the demo's crowd with the given drive modes.
void stepWithModes(int limbMode, int torsoMode) {
  crowd.limbDriveMode = limbMode;
  crowd.torsoDriveMode = torsoMode;
  stepCrowd(crowd);
}

// The six pairs of drive modes each move the crowd differently, so that ending up as one of them
// says which modes the figures were stepped with.
TEST(DriveModes, EachPairMovesTheCrowdDifferently) {
  std::vector<CrowdAngles> crowds;
  for (int limb = 0; limb < 2; ++limb)
    for (int torso = -1; torso <= 1; ++torso)
      crowds.push_back(threeTicksFromTheStart([&] { stepWithModes(limb, torso); }));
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

class DriveKeysToFigures : public ::testing::TestWithParam<DriveCase> {};

TEST_P(DriveKeysToFigures, MoveTheCrowdAsItsModesDo) {
  const DriveCase& c = GetParam();
  const CrowdAngles byModes =
      threeTicksFromTheStart([&] { stepWithModes(c.limbMode, c.torsoMode); });

  mouseLook = 1;
  bool pressed = false;
  const CrowdAngles afterKeys = threeTicksFromTheStart([&] {
    if (!pressed)
      for (int key : c.keys) onSpecialKey(key, 0, 0);
    pressed = true;
    idleTick();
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
