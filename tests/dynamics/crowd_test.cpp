#include "crowd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <thread>

#include "crowd_lanes.h"
#include "dense_oracle.h"
#include "figure_step.h"

namespace {

Crowd crowd;

// A crowd of the program's start, with the drive modes of the test.
Crowd& startedCrowd() {
  startCrowd(crowd, builtModel(), ratesAtRest);
  return crowd;
}

}  // namespace

TEST(Crowd, StartsAtRestWithTheTorsoAtItsStartAngleAndTheDrivesOff) {
  crowd.limbDriveMode = 1;
  crowd.torsoDriveMode = -1;
  const Crowd& c = startedCrowd();
  EXPECT_EQ(c.scheme, Scheme::Demo);
  EXPECT_EQ(c.timeStep, 0.0105);
  EXPECT_EQ(c.limbDriveMode, 0);
  EXPECT_EQ(c.torsoDriveMode, 0);
  for (int i = 0; i < figureCount; ++i) {
    for (int k = 0; k < jointCount; ++k) {
      EXPECT_EQ(c.jointAngles[i][k], k == Torso ? -1.57 : 0.0);
      EXPECT_EQ(c.jointMomenta[i][k], 0.0);
    }
  }
}

// Every figure starts alike and its drives depend only on its diagonal, so figures on one
// diagonal stay identical; figures on different diagonals part.
TEST(Crowd, FiguresOnOneDiagonalStayIdentical) {
  Crowd& c = startedCrowd();
  const int modes[][2] = {{0, 0}, {1, -1}, {0, 1}};
  for (const auto& m : modes) {
    c.limbDriveMode = m[0];
    c.torsoDriveMode = m[1];
    for (int tick = 0; tick < 40; ++tick) stepCrowd(c);
  }
  for (int row = 0; row < crowdRows; ++row) {
    for (int column = 0; column < crowdColumns; ++column) {
      const int i = 10 * row + column;
      const int mirror = 10 * column + row;
      for (int k = 0; k < jointCount; ++k) {
        ASSERT_TRUE(std::isfinite(c.jointAngles[i][k]) && std::isfinite(c.jointMomenta[i][k]));
        ASSERT_EQ(c.jointAngles[i][k], c.jointAngles[mirror][k]);
        ASSERT_EQ(c.jointMomenta[i][k], c.jointMomenta[mirror][k]);
      }
    }
  }
  EXPECT_NE(c.jointAngles[0][Torso], c.jointAngles[99][Torso]);
  EXPECT_NE(c.jointAngles[0][RightUpperArm], c.jointAngles[99][RightUpperArm]);
  // Between ticks the drives hold the last figure's values.
  EXPECT_EQ(c.torques.torsoDamping, 21.0);
}

// The page's lab and Python change a running crowd's model, scheme or step between ticks: the
// next tick steps with them, every figure alike, as the one-figure step with those would.
TEST(Crowd, AModelSchemeOrStepSetBetweenTicksSteersTheNextTicks) {
  Crowd& c = startedCrowd();
  static FigureState p[figureCount], q[figureCount];
  for (int i = 0; i < figureCount; ++i) {
    p[i] = c.jointMomenta[i];
    q[i] = c.jointAngles[i];
  }
  static FigureWorkspace workspace;
  workspace = FigureWorkspace{};
  struct Stretch {
    const FigureModel* model;
    Scheme scheme;
    double h;
    int ticks;
  };
  const Stretch stretches[] = {{&builtModel(), Scheme::Demo, 0.0105, 3},
                               {&labModel(), Scheme::Rk4, 0.005, 2},
                               {&labModel(), Scheme::SemiImplicitEuler, 0.0105, 2},
                               {&builtModel(), Scheme::Heun, 0.002, 2}};
  for (const Stretch& s : stretches) {
    c.model = *s.model;
    c.scheme = s.scheme;
    c.timeStep = s.h;
    for (int tick = 0; tick < s.ticks; ++tick) {
      stepCrowd(c);
      for (int i = 0; i < figureCount; ++i) {
        stepFigure(*s.model, workspace, p[i], q[i], 0, 0, i / crowdColumns, i % crowdColumns,
                   s.scheme, s.h);
      }
    }
  }
  for (int i = 0; i < figureCount; ++i) {
    ASSERT_EQ(std::memcmp(&p[i], &c.jointMomenta[i], sizeof(FigureState)), 0) << "figure " << i;
    ASSERT_EQ(std::memcmp(&q[i], &c.jointAngles[i], sizeof(FigureState)), 0) << "figure " << i;
  }
  // And they did steer it: the demo all along ends elsewhere.
  static Crowd demo;
  startCrowd(demo, builtModel(), ratesAtRest);
  for (int tick = 0; tick < 9; ++tick) stepCrowd(demo);
  EXPECT_NE(demo.jointAngles[55][Torso], c.jointAngles[55][Torso]);
}

// A figure whose state has gone bad keeps being stepped; the others are untouched by it.
TEST(Crowd, NonFiniteFigureStaysNonFiniteAndAlone) {
  Crowd& c = startedCrowd();
  c.jointMomenta[37][LeftHand] = NAN;
  c.jointAngles[12][RightFoot] = INFINITY;
  for (int tick = 0; tick < 5; ++tick) stepCrowd(c);
  bool bad37 = false, bad12 = false;
  for (int k = 0; k < jointCount; ++k) {
    bad37 |= !std::isfinite(c.jointMomenta[37][k]) || !std::isfinite(c.jointAngles[37][k]);
    bad12 |= !std::isfinite(c.jointMomenta[12][k]) || !std::isfinite(c.jointAngles[12][k]);
  }
  EXPECT_TRUE(bad37);
  EXPECT_TRUE(bad12);
  // The bad figures' mirror images share their drives but not their state: they move on exactly
  // like the other untouched figures of the same diagonals.
  for (int k = 0; k < jointCount; ++k) {
    EXPECT_TRUE(std::isfinite(c.jointAngles[73][k]));  // same diagonal as 37, unharmed
    EXPECT_EQ(c.jointAngles[73][k], c.jointAngles[28][k]);
    EXPECT_EQ(c.jointMomenta[73][k], c.jointMomenta[28][k]);
    EXPECT_TRUE(std::isfinite(c.jointAngles[21][k]));  // same diagonal as 12
    EXPECT_EQ(c.jointAngles[21][k], c.jointAngles[30][k]);
    EXPECT_EQ(c.jointMomenta[21][k], c.jointMomenta[30][k]);
  }
  EXPECT_NE(c.jointAngles[73][Torso], c.jointAngles[21][Torso]);
}

// The crowd stepped on the pool's threads against one thread, bit for bit.
namespace {

Crowd one, many;

// Neighbours differ: every figure is started, then nudged by its own index (and by the crowd's
// own amount, so that two crowds differ too).
void startNudged(Crowd& c, double amount = 1.0) {
  startCrowd(c, builtModel(), ratesAtRest);
  for (int i = 0; i < figureCount; ++i) {
    c.jointAngles[i][RightLowerArm] = 0.01 * amount * i;
    c.jointMomenta[i][LeftUpperLeg] = -0.03 * amount * i;
  }
}

void stepModes(Crowd& c) {
  const int modes[][2] = {{0, 0}, {1, -1}, {0, 1}, {1, 7}};
  for (const auto& m : modes) {
    c.limbDriveMode = m[0];
    c.torsoDriveMode = m[1];
    for (int tick = 0; tick < 5; ++tick) {
      stepCrowd(c);
    }
  }
}

void expectSameBits(const Crowd& expected, const Crowd& actual, const char* what) {
  for (int i = 0; i < figureCount; ++i) {
    ASSERT_EQ(std::memcmp(&expected.jointMomenta[i], &actual.jointMomenta[i], sizeof(FigureState)),
              0)
        << "figure " << i << ", " << what;
    ASSERT_EQ(std::memcmp(&expected.jointAngles[i], &actual.jointAngles[i], sizeof(FigureState)), 0)
        << "figure " << i << ", " << what;
  }
  EXPECT_EQ(std::memcmp(&expected.torques, &actual.torques, sizeof(JointTorques)), 0)
      << "the last figure's torques, " << what;
}

}  // namespace

// Thread counts that split the crowd evenly and unevenly, more threads than cores included, at
// every lane width: each figure is stepped once per tick, by whichever thread, to the same bits.
TEST(CrowdOnThreads, EveryThreadCountGivesTheOneThreadBits) {
  for (int s = 0; s < schemeCount; ++s) {
    for (int lanes : {1, 2, 4, 8}) {
      setPoolThreads(1);
      startNudged(one);
      one.scheme = static_cast<Scheme>(s);
      one.laneWidth = lanes;
      stepModes(one);
      for (int threads : {2, 3, 7}) {
        if (setPoolThreads(threads) == 1) {
          GTEST_SKIP() << "this build steps the crowd on one thread";
        }
        startNudged(many);
        many.scheme = static_cast<Scheme>(s);
        many.laneWidth = lanes;
        stepModes(many);
        const std::string what = std::string(schemeNames[s]) + ", " + std::to_string(threads) +
                                 " threads, " + std::to_string(crowdLaneWidth(lanes)) + " lanes";
        expectSameBits(one, many, what.c_str());
      }
    }
  }
  setPoolThreads(1);
}

// Two different crowds stepped at once from two threads, each in its own workspaces: the one that
// finds the pool busy steps alone, and both end as if stepped one after the other. Long enough
// that the two overlap, so that a workspace they shared would mix their figures.
TEST(CrowdOnThreads, TwoCrowdsAtOnceKeepTheirOwnBits) {
  static Crowd firstAlone, secondAlone, first, second;
  constexpr int rounds = 10;
  setPoolThreads(1);
  startNudged(firstAlone);
  startNudged(secondAlone, -2.0);
  for (int round = 0; round < rounds; ++round) {
    stepModes(firstAlone);
    stepModes(secondAlone);
  }
  setPoolThreads(2);
  startNudged(first);
  startNudged(second, -2.0);
  std::thread other([] {
    for (int round = 0; round < rounds; ++round) stepModes(second);
  });
  for (int round = 0; round < rounds; ++round) stepModes(first);
  other.join();
  setPoolThreads(1);
  expectSameBits(firstAlone, first, "the first crowd");
  expectSameBits(secondAlone, second, "the second crowd");
}
