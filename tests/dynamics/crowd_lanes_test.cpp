// The crowd step in SIMD lanes against the one-figure step, bit for bit.
#include "crowd_lanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "crowd.h"
#include "forward_dynamics.h"
#include "test_states.h"

namespace {

struct CrowdRun {
  FigureState momenta[figureCount];
  FigureState angles[figureCount];
  FigureWorkspace workspace;
};

// A crowd in which neighbours differ: figure i takes the momenta of one table state and the
// angles of another, so a lane that read its neighbour's figure would show.
void fillFromTable(CrowdRun& run) {
  const std::vector<TestState> states = makeTestStates();
  const int n = static_cast<int>(states.size());
  for (int i = 0; i < figureCount; ++i) {
    run.momenta[i] = states[i % n].p;
    run.angles[i] = states[(7 * i + 3) % n].q;
  }
  run.workspace = FigureWorkspace{};
}

// Ticks through every drive mode, including a torso mode that leaves the torso drive as it was.
void stepModes(CrowdRun& run, int lanes) {
  ASSERT_EQ(setCrowdLanes(lanes), lanes);
  const int modes[][2] = {{0, 0}, {1, -1}, {0, 1}, {1, 7}};
  for (const auto& m : modes) {
    for (int tick = 0; tick < 5; ++tick) {
      stepCrowd(run.workspace, run.momenta, run.angles, m[0], m[1], 0.0105);
    }
  }
  setCrowdLanes(0);
}

// The same bits in every value, where any NaN matches any NaN: which operand's NaN an operation
// passes on, and so its sign, is the processor's choice (x86 and ARM already differ in it).
bool sameBits(const FigureState& a, const FigureState& b) {
  for (int k = 0; k < jointCount; ++k) {
    const bool bothNaN = std::isnan(a[k]) && std::isnan(b[k]);
    if (!bothNaN && std::memcmp(&a[k], &b[k], sizeof(double)) != 0) {
      return false;
    }
  }
  return true;
}

class CrowdLanes : public ::testing::TestWithParam<int> {};

TEST_P(CrowdLanes, EveryFigureEndsWithTheOneFigureStepsBits) {
  const int lanes = GetParam();
  setUpCrowd();
  if (widestCrowdLanes() < lanes) {
    GTEST_SKIP() << "this processor has no " << lanes << "-lane path (AVX2)";
  }
  static CrowdRun alone, sideBySide;
  fillFromTable(alone);
  fillFromTable(sideBySide);
  stepModes(alone, 1);
  stepModes(sideBySide, lanes);
  EXPECT_EQ(alone.workspace.lanesStepped, 1);
  EXPECT_EQ(sideBySide.workspace.lanesStepped, lanes) << "the dispatcher ran another width";
  for (int i = 0; i < figureCount; ++i) {
    ASSERT_TRUE(sameBits(alone.momenta[i], sideBySide.momenta[i])) << "momenta of figure " << i;
    ASSERT_TRUE(sameBits(alone.angles[i], sideBySide.angles[i])) << "angles of figure " << i;
  }
  // Between ticks the torques hold the last figure's drives and PD torques, at any width.
  const JointTorques& a = alone.workspace.torques;
  const JointTorques& b = sideBySide.workspace.torques;
  EXPECT_EQ(a.torsoDamping, b.torsoDamping);
  EXPECT_TRUE(sameBits(a.driveTorques, b.driveTorques));
  EXPECT_TRUE(sameBits(a.pdTorques, b.pdTorques));
}

INSTANTIATE_TEST_SUITE_P(Widths, CrowdLanes, ::testing::Values(2, 4),
                         [](const auto& info) { return std::to_string(info.param) + "Lanes"; });

// A machine without AVX2 takes the two-lane path: asking for four there gives two, and forcing
// two gives two on any machine.
TEST(CrowdLanesChoice, ForcedWidthsAndTheWidest) {
  EXPECT_EQ(setCrowdLanes(2), 2);
  EXPECT_EQ(crowdLanes(), 2);
  EXPECT_EQ(setCrowdLanes(1), 1);
  EXPECT_EQ(setCrowdLanes(4), widestCrowdLanes());
  EXPECT_EQ(setCrowdLanes(3), widestCrowdLanes()) << "an unknown width becomes the widest";
  EXPECT_EQ(setCrowdLanes(0), widestCrowdLanes());
#if defined(__x86_64__) && !defined(_WIN32)
  EXPECT_EQ(widestCrowdLanes(), __builtin_cpu_supports("avx2") ? 4 : 2);
#endif
}

}  // namespace
