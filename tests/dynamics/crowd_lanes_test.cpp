// The crowd step in SIMD lanes against the one-figure step, bit for bit.
#include "crowd_lanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "crowd.h"
#include "dense_oracle.h"
#include "figure_step.h"
#include "lane_group_step.h"
#include "scheme_cases.h"
#include "test_states.h"

namespace {

// A crowd of the lab's model in which neighbours differ: figure i takes the momenta of one table
// state and the angles of another, so a lane that read its neighbour's figure would show.
void fillFromTable(Crowd& crowd, Scheme scheme) {
  startCrowd(crowd, labModel(), ratesAtRest);
  crowd.scheme = scheme;
  const std::vector<TestState> states = makeTestStates();
  const int n = static_cast<int>(states.size());
  for (int i = 0; i < figureCount; ++i) {
    crowd.jointMomenta[i] = states[i % n].p;
    crowd.jointAngles[i] = states[(7 * i + 3) % n].q;
  }
}

// Every drive mode, including a torso mode that leaves the torso drive as it was.
constexpr int driveModes[][2] = {{0, 0}, {1, -1}, {0, 1}, {1, 7}};

void stepModes(Crowd& crowd) {
  for (const auto& m : driveModes) {
    crowd.limbDriveMode = m[0];
    crowd.torsoDriveMode = m[1];
    for (int tick = 0; tick < 5; ++tick) {
      stepCrowd(crowd);
    }
  }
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

void expectSameCrowds(const Crowd& alone, const Crowd& sideBySide) {
  for (int i = 0; i < figureCount; ++i) {
    ASSERT_TRUE(sameBits(alone.jointMomenta[i], sideBySide.jointMomenta[i]))
        << "momenta of figure " << i;
    ASSERT_TRUE(sameBits(alone.jointAngles[i], sideBySide.jointAngles[i]))
        << "angles of figure " << i;
  }
  // Between ticks the torques hold the last figure's drives and PD torques, at any width.
  const JointTorques& a = alone.torques;
  const JointTorques& b = sideBySide.torques;
  EXPECT_EQ(a.torsoDamping, b.torsoDamping);
  EXPECT_TRUE(sameBits(a.driveTorques, b.driveTorques));
  EXPECT_TRUE(sameBits(a.pdTorques, b.pdTorques));
}

// The crowd's figures stepped one by one with stepFigure, the model and scheme given here, each
// pushed by its crowd force.
void stepEachFigure(Crowd& crowd, FigureWorkspace& workspace, const FigureModel& model,
                    Scheme scheme) {
  for (const auto& m : driveModes) {
    for (int tick = 0; tick < 5; ++tick) {
      for (int i = 0; i < figureCount; ++i) {
        workspace.push = crowd.forces[i];
        stepFigure(model, workspace, crowd.jointMomenta[i], crowd.jointAngles[i], m[0], m[1],
                   i / crowdColumns, i % crowdColumns, scheme, crowd.timeStep);
      }
    }
  }
  crowd.torques = workspace.torques;
}

Crowd alone, sideBySide, unpushed;

// Pushes on some figures, at every place in a group of eight, on the figures left over and on four
// neighbours in a row (a group of four all pushed), each of its own body, point and force.
void pushSome(Crowd& crowd) {
  for (int i = 0; i < figureCount; ++i) {
    if (i % 7 == 3 || (i >= 40 && i < 44)) {
      const double s = 1.0 + 0.1 * i;
      crowd.forces[i] = AppliedForce{true, i % jointCount, {0.5 * s, -0.1}, {3.0 - s, 2.0 * s}};
    }
  }
}

class CrowdLanes : public ::testing::TestWithParam<std::tuple<Scheme, int>> {};

// Each scheme at each width steps every figure of a crowd with a model of its own to the bits of
// the one-figure step with that model.
TEST_P(CrowdLanes, EveryFigureEndsWithTheOneFigureStepsBits) {
  const Scheme scheme = std::get<0>(GetParam());
  const int lanes = std::get<1>(GetParam());
  if (widestCrowdLanes() < lanes) {
    GTEST_SKIP() << "this processor has no " << lanes << "-lane path (AVX2, AVX-512)";
  }
  fillFromTable(alone, scheme);
  fillFromTable(sideBySide, scheme);
  sideBySide.laneWidth = lanes;
  ASSERT_EQ(crowdLaneWidth(lanes), lanes);
  static FigureWorkspace one;
  one = FigureWorkspace{};
  stepEachFigure(alone, one, labModel(), scheme);
  stepModes(sideBySide);
  expectSameCrowds(alone, sideBySide);
  // The group code the dispatcher picks for the width says how many figures it stepped at once.
  static FigureWorkspace workspace;
  EXPECT_EQ(stepFigureRange(labModel(), workspace, sideBySide.jointMomenta, sideBySide.jointAngles,
                            0, 0, scheme, 0.0105, lanes, 0, figureCount),
            lanes)
      << "the dispatcher ran another width";
}

// Pushed figures end with the bits of the one-figure step pushed alike; a push moves its figure
// and leaves every other figure, its lane neighbours too, with the bits of a crowd nobody pushes.
TEST_P(CrowdLanes, PushesMoveTheirOwnFiguresAloneWithTheOneFigureBits) {
  const Scheme scheme = std::get<0>(GetParam());
  const int lanes = std::get<1>(GetParam());
  if (widestCrowdLanes() < lanes) {
    GTEST_SKIP() << "this processor has no " << lanes << "-lane path (AVX2, AVX-512)";
  }
  fillFromTable(alone, scheme);
  pushSome(alone);
  sideBySide = alone;
  sideBySide.laneWidth = lanes;
  fillFromTable(unpushed, scheme);
  unpushed.laneWidth = lanes;
  static FigureWorkspace one;
  one = FigureWorkspace{};
  stepEachFigure(alone, one, labModel(), scheme);
  stepModes(sideBySide);
  stepModes(unpushed);
  expectSameCrowds(alone, sideBySide);
  // Some table states run away to NaN at the demo's step; a push cannot show in those.
  int movedByPush = 0;
  for (int i = 0; i < figureCount; ++i) {
    const bool same = sameBits(sideBySide.jointMomenta[i], unpushed.jointMomenta[i]) &&
                      sameBits(sideBySide.jointAngles[i], unpushed.jointAngles[i]);
    if (!sideBySide.forces[i].applied) {
      EXPECT_TRUE(same) << "figure " << i << ", nobody pushed it";
    } else if (std::isfinite(unpushed.jointMomenta[i][Torso])) {
      EXPECT_FALSE(same) << "figure " << i << ", pushed";
      ++movedByPush;
    }
  }
  EXPECT_GE(movedByPush, 5);
}

INSTANTIATE_TEST_SUITE_P(SchemesAndWidths, CrowdLanes, schemesAndWidths(), schemeAndWidth);

// Angles at the edges of the table's direct lookup, which the wide lanes take in vector
// instructions for every lane at once: just inside and just outside 2^30 - 1 whole turns, beyond
// 2^30, huge, infinite and NaN, a signed zero and a tiny negative angle. A group with any such
// lane looks its angles up one by one, and the others keep the vector lookup; every figure ends
// with the one-figure step's bits.
TEST(CrowdLanesEdges, AnglesAtTheTablesReachGiveTheOneFigureBits) {
  const double turn = 6.283185307179586;
  const double reach = 1073741823.0 * turn;
  const double edges[] = {std::nextafter(reach, 0.0),
                          reach,
                          -std::nextafter(reach, 0.0),
                          -reach,
                          1073741824.0 * turn,
                          std::nextafter(1073741824.0 * turn, 0.0),
                          1e300,
                          INFINITY,
                          NAN,
                          -0.0,
                          -1e-7,
                          0.0};
  constexpr int edgeCount = sizeof(edges) / sizeof(edges[0]);
  static FigureWorkspace one, group;
  for (int lanes : {4, 8}) {
    if (widestCrowdLanes() < lanes) {
      continue;
    }
    SCOPED_TRACE(std::to_string(lanes) + " lanes");
    fillFromTable(alone, Scheme::Demo);
    for (int i = 0; i < figureCount; ++i) {
      // Every third figure at rest in the zero pose but for one edge angle, some with none.
      if (i % 3 == 0) {
        alone.jointMomenta[i] = FigureState{};
        alone.jointAngles[i] = FigureState{};
        if (i % 2 == 0) alone.jointAngles[i][(i / 3) % jointCount] = edges[(i / 6) % edgeCount];
      }
    }
    sideBySide = alone;
    one = group = FigureWorkspace{};
    for (int tick = 0; tick < 3; ++tick) {
      for (int i = 0; i < figureCount; ++i) {
        stepFigure(alone.model, one, alone.jointMomenta[i], alone.jointAngles[i], 1, 1,
                   i / crowdColumns, i % crowdColumns, Scheme::Demo, alone.timeStep);
      }
      ASSERT_EQ(
          stepFigureRange(sideBySide.model, group, sideBySide.jointMomenta, sideBySide.jointAngles,
                          1, 1, Scheme::Demo, sideBySide.timeStep, lanes, 0, figureCount),
          lanes);
    }
    alone.torques = one.torques;
    sideBySide.torques = group.torques;
    expectSameCrowds(alone, sideBySide);
  }
}

// The portable lanes, plain arrays of doubles, which a compiler without vector extensions steps
// the crowd in: the one-figure step's bits at two, four and eight lanes (widths such a build never
// runs, checked here all the same; the figures past the last group of eight step alone), in every
// scheme, each figure with a step of its own, some pushed.
template <int N>
void expectArrayLanesGiveTheOneFigureBits(Scheme scheme) {
  const FigureModel& model = labModel();
  fillFromTable(alone, scheme);
  pushSome(alone);
  sideBySide = alone;
  static FigureWorkspace one, arrays;
  one = arrays = FigureWorkspace{};
  int records[figureCount];
  double steps[figureCount];
  for (int i = 0; i < figureCount; ++i) {
    records[i] = i;
    steps[i] = 0.0105 * (0.5 + 0.1 * (i % 7));
  }
  for (const auto& m : driveModes) {
    const FigureRange range{m[0], m[1],    scheme, records, steps,
                            0.0,  nullptr, false,  false,   sideBySide.forces};
    for (int tick = 0; tick < 5; ++tick) {
      for (int i = 0; i < figureCount; ++i) {
        one.push = alone.forces[i];
        stepFigure(model, one, alone.jointMomenta[i], alone.jointAngles[i], m[0], m[1],
                   i / crowdColumns, i % crowdColumns, scheme, steps[i]);
      }
      int first = 0;
      for (; first + N <= figureCount; first += N) {
        ASSERT_EQ(stepLaneGroup<ArrayLanes<N>>(model, arrays, sideBySide.jointMomenta,
                                               sideBySide.jointAngles, range, first),
                  N);
      }
      for (; first < figureCount; ++first) {
        arrays.push = sideBySide.forces[first];
        stepFigure(model, arrays, sideBySide.jointMomenta[first], sideBySide.jointAngles[first],
                   m[0], m[1], first / crowdColumns, first % crowdColumns, scheme, steps[first]);
      }
    }
  }
  alone.torques = one.torques;
  sideBySide.torques = arrays.torques;
  expectSameCrowds(alone, sideBySide);
}

TEST(CrowdLanesPortable, ArraysOfTwoFourAndEightGiveTheOneFigureBits) {
  for (int s = 0; s < schemeCount; ++s) {
    SCOPED_TRACE(schemeNames[s]);
    expectArrayLanesGiveTheOneFigureBits<2>(static_cast<Scheme>(s));
    expectArrayLanesGiveTheOneFigureBits<4>(static_cast<Scheme>(s));
    expectArrayLanesGiveTheOneFigureBits<8>(static_cast<Scheme>(s));
  }
}

// A machine without AVX2 takes the two-lane path: asking for four or eight there gives two, and
// asking for two gives two on any machine. AVX-512 needs all of F, DQ and VL.
TEST(CrowdLanesChoice, AskedWidthsAndTheWidest) {
  const int widest = widestCrowdLanes();
  EXPECT_EQ(crowdLaneWidth(2), 2);
  EXPECT_EQ(crowdLaneWidth(1), 1);
  EXPECT_EQ(crowdLaneWidth(4), widest >= 4 ? 4 : widest);
  EXPECT_EQ(crowdLaneWidth(8), widest);
  EXPECT_EQ(crowdLaneWidth(3), widest) << "an unknown width becomes the widest";
  EXPECT_EQ(crowdLaneWidth(16), widest) << "an unknown width becomes the widest";
  EXPECT_EQ(crowdLaneWidth(0), widest);
#if defined(__x86_64__) && !defined(_WIN32)
  const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
                      __builtin_cpu_supports("avx512vl");
  EXPECT_EQ(widest, avx512 ? 8 : __builtin_cpu_supports("avx2") ? 4 : 2);
#endif
}

}  // namespace
