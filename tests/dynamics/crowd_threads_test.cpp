// The crowd stepped on several threads against one thread, bit for bit.
#include "crowd_threads.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "crowd.h"
#include "crowd_lanes.h"
#include "forward_dynamics.h"

namespace {

struct CrowdRun {
  FigureState momenta[figureCount];
  FigureState angles[figureCount];
  FigureWorkspace workspace;
};

// Neighbours differ: every figure is started, then nudged by its own index.
void startNudged(CrowdRun& run) {
  run.workspace = FigureWorkspace{};
  startCrowd(run.momenta, run.angles);
  for (int i = 0; i < figureCount; ++i) {
    run.angles[i][RightLowerArm] = 0.01 * i;
    run.momenta[i][LeftUpperLeg] = -0.03 * i;
  }
}

void stepModes(CrowdRun& run) {
  const int modes[][2] = {{0, 0}, {1, -1}, {0, 1}, {1, 7}};
  for (const auto& m : modes) {
    for (int tick = 0; tick < 5; ++tick) {
      stepCrowd(run.workspace, run.momenta, run.angles, m[0], m[1], 0.0105);
    }
  }
}

// Thread counts that split the crowd evenly and unevenly, more threads than cores included, at
// every lane width: each figure is stepped once per tick, by whichever thread, to the same bits.
TEST(CrowdThreads, EveryThreadCountGivesTheOneThreadBits) {
  setUpCrowd();
  static CrowdRun one, many;
  for (int lanes : {1, 2, 4}) {
    setCrowdLanes(lanes);
    setCrowdThreads(1);
    startNudged(one);
    stepModes(one);
    for (int threads : {2, 3, 7}) {
      if (setCrowdThreads(threads) == 1) {
        GTEST_SKIP() << "this build steps the crowd on one thread";
      }
      startNudged(many);
      stepModes(many);
      for (int i = 0; i < figureCount; ++i) {
        ASSERT_EQ(std::memcmp(&one.momenta[i], &many.momenta[i], sizeof(FigureState)), 0)
            << "figure " << i << ", " << threads << " threads, " << crowdLanes() << " lanes";
        ASSERT_EQ(std::memcmp(&one.angles[i], &many.angles[i], sizeof(FigureState)), 0)
            << "figure " << i << ", " << threads << " threads, " << crowdLanes() << " lanes";
      }
      EXPECT_EQ(std::memcmp(&one.workspace.torques, &many.workspace.torques, sizeof(JointTorques)),
                0)
          << "the last figure's torques, " << threads << " threads";
    }
  }
  setCrowdThreads(1);
  setCrowdLanes(0);
}

// Two crowds stepped at once from two threads: the one that finds the pool busy steps alone, and
// both end as if stepped one after the other.
TEST(CrowdThreads, TwoCrowdsAtOnceKeepTheirOwnBits) {
  setUpCrowd();
  static CrowdRun reference, first, second;
  setCrowdThreads(1);
  startNudged(reference);
  stepModes(reference);
  setCrowdThreads(2);
  startNudged(first);
  startNudged(second);
  std::thread other([] { stepModes(second); });
  stepModes(first);
  other.join();
  setCrowdThreads(1);
  for (int i = 0; i < figureCount; ++i) {
    ASSERT_EQ(std::memcmp(&reference.angles[i], &first.angles[i], sizeof(FigureState)), 0) << i;
    ASSERT_EQ(std::memcmp(&reference.angles[i], &second.angles[i], sizeof(FigureState)), 0) << i;
  }
}

}  // namespace
