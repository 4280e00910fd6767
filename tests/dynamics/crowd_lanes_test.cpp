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

// The crowd's figures stepped one by one with stepFigure, the model and scheme given here.
void stepEachFigure(Crowd& crowd, FigureWorkspace& workspace, const FigureModel& model,
                    Scheme scheme) {
  for (const auto& m : driveModes) {
    for (int tick = 0; tick < 5; ++tick) {
      for (int i = 0; i < figureCount; ++i) {
        stepFigure(model, workspace, crowd.jointMomenta[i], crowd.jointAngles[i], m[0], m[1],
                   i / crowdColumns, i % crowdColumns, scheme, crowd.timeStep);
      }
    }
  }
  crowd.torques = workspace.torques;
}

Crowd alone, sideBySide;

std::string schemeAndWidth(const ::testing::TestParamInfo<std::tuple<Scheme, int>>& info) {
  std::string name = schemeNames[static_cast<int>(std::get<0>(info.param))];
  for (char& c : name) c = c == '-' ? '_' : c;
  return name + "_" + std::to_string(std::get<1>(info.param)) + "Lanes";
}

class CrowdLanes : public ::testing::TestWithParam<std::tuple<Scheme, int>> {};

// Each scheme at each width steps every figure of a crowd with a model of its own to the bits of
// the one-figure step with that model.
TEST_P(CrowdLanes, EveryFigureEndsWithTheOneFigureStepsBits) {
  const Scheme scheme = std::get<0>(GetParam());
  const int lanes = std::get<1>(GetParam());
  if (widestCrowdLanes() < lanes) {
    GTEST_SKIP() << "this processor has no " << lanes << "-lane path (AVX2)";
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

INSTANTIATE_TEST_SUITE_P(SchemesAndWidths, CrowdLanes,
                         ::testing::Combine(::testing::Values(Scheme::Demo, Scheme::Heun,
                                                              Scheme::SemiImplicitEuler,
                                                              Scheme::Rk4),
                                            ::testing::Values(1, 2, 4)),
                         schemeAndWidth);

// The portable lanes, plain arrays of doubles, which a compiler without vector extensions steps
// the crowd in: the one-figure step's bits at two and at four lanes (a width such a build never
// runs, checked here all the same), in every scheme.
template <int N>
void expectArrayLanesGiveTheOneFigureBits(Scheme scheme) {
  const FigureModel& model = labModel();
  fillFromTable(alone, scheme);
  fillFromTable(sideBySide, scheme);
  static FigureWorkspace one, arrays;
  one = arrays = FigureWorkspace{};
  stepEachFigure(alone, one, model, scheme);
  for (const auto& m : driveModes) {
    for (int tick = 0; tick < 5; ++tick) {
      for (int first = 0; first < figureCount; first += N) {
        ASSERT_EQ(
            stepLaneGroup<ArrayLanes<N>>(model, arrays, sideBySide.jointMomenta,
                                         sideBySide.jointAngles, m[0], m[1], scheme, 0.0105, first),
            N);
      }
    }
  }
  sideBySide.torques = arrays.torques;
  expectSameCrowds(alone, sideBySide);
}

TEST(CrowdLanesPortable, ArraysOfTwoAndFourGiveTheOneFigureBits) {
  for (int s = 0; s < schemeCount; ++s) {
    SCOPED_TRACE(schemeNames[s]);
    expectArrayLanesGiveTheOneFigureBits<2>(static_cast<Scheme>(s));
    expectArrayLanesGiveTheOneFigureBits<4>(static_cast<Scheme>(s));
  }
}

// A machine without AVX2 takes the two-lane path: asking for four there gives two, and asking for
// two gives two on any machine.
TEST(CrowdLanesChoice, AskedWidthsAndTheWidest) {
  EXPECT_EQ(crowdLaneWidth(2), 2);
  EXPECT_EQ(crowdLaneWidth(1), 1);
  EXPECT_EQ(crowdLaneWidth(4), widestCrowdLanes());
  EXPECT_EQ(crowdLaneWidth(3), widestCrowdLanes()) << "an unknown width becomes the widest";
  EXPECT_EQ(crowdLaneWidth(0), widestCrowdLanes());
#if defined(__x86_64__) && !defined(_WIN32)
  EXPECT_EQ(widestCrowdLanes(), __builtin_cpu_supports("avx2") ? 4 : 2);
#endif
}

}  // namespace
