/*
 * Checks the recursive forward dynamics against the dense oracles and against each other. A
 * fixture puts the same drive torques into both the planar and the general workspace. A
 * parameterised suite runs each evaluator, the general path always and the planar path only on the
 * untwisted model, against rates from solving H with p and against momentum rates from central
 * differences of the Hamiltonian. Further tests pin the inward visiting order, bit equality of the
 * planar and general paths along a trajectory, rejection of out-of-plane features, gravity moments
 * at rest, the Torso's rate, repeatability and non-finite inputs.
 */
#include "forward_dynamics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "dense_oracle.h"
#include "figure_model.h"
#include "figure_tree.h"
#include "general_dynamics.h"
#include "initial_momenta.h"
#include "joint_drives.h"
#include "test_states.h"
#include "time_integration.h"

namespace {

// Returns 0 for an all-zero state, which the tolerance scales below then raise to 1.
double maxAbs(const FigureState& s) {
  double m = 0.0;
  for (int k = 0; k < jointCount; ++k) {
    m = std::max(m, std::fabs(s[k]));
  }
  return m;
}

class ForwardDynamics : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both workspaces must hold the same drive torques, so the general one is copied from the
    // planar one rather than set separately.
    setFigureDrives(workspace.torques, model, 0, 1, 4, 7);
    generalWorkspace.torques = workspace.torques;
  }

  const FigureModel& model = builtModel();
  FigureWorkspace workspace = {};
  GeneralWorkspace generalWorkspace = {};
};

// One evaluation with its PD and drive torques: the dynamics' own, or the general path's.
struct Evaluated {
  FigureState dp, dq;
  // Points into the workspace that did the evaluation, so it is read after the call and only while
  // the fixture lives.
  const JointTorques* torques;
};
using Evaluator = std::function<Evaluated(const FigureState& p, const FigureState& q)>;

// dq/dt = H(q)^-1 p, with H composed densely from every body's kinetic energy.
void expectRatesMatchInertiaSolve(const GeneralModel& model, const Evaluator& evaluate) {
  for (const TestState& s : makeTestStates()) {
    const Evaluated e = evaluate(s.p, s.q);
    FigureState expected;
    oracleJointRates(expected, model, s.p, s.q);
    // The tolerance is relative to the largest expected rate but never below 1e-10 absolute, so
    // near-zero rates are not held to an impossible relative bound.
    const double scale = std::max(1.0, maxAbs(expected));
    for (int k = 0; k < jointCount; ++k) {
      EXPECT_NEAR(e.dq[k], expected[k], 1e-10 * scale) << "joint " << k << ", q0 " << s.q[0];
    }
  }
}

// dp/dt minus the joint torques equals -d(T + V)/dq at fixed p, by central differences of a
// Hamiltonian built with the library trigonometry. The dynamics use the sine table, whose
// samples lie up to 6.3e-6 rad off, so agreement is to that order.
void expectMomentumRatesMatchHamiltonian(const GeneralModel& model, const Evaluator& evaluate) {
  for (const TestState& s : makeTestStates()) {
    const Evaluated e = evaluate(s.p, s.q);
    for (int k = 0; k < jointCount; ++k) {
      // A central difference with step 1e-5; its truncation error is far below the 2e-3 relative
      // tolerance, which is set by the sine table's offset.
      const double delta = 1e-5;
      FigureState plus = s.q, minus = s.q;
      plus[k] += delta;
      minus[k] -= delta;
      const double slope =
          (oracleHamiltonian(model, s.p, plus) - oracleHamiltonian(model, s.p, minus)) /
          (2.0 * delta);
      // Removing the PD and drive torques leaves only the conservative part that the Hamiltonian
      // slope describes.
      const double dynamic = e.dp[k] - e.torques->pdTorques[k] - e.torques->driveTorques[k];
      EXPECT_NEAR(dynamic, -slope, 2e-3 * std::max(1.0, std::fabs(slope)))
          << "joint " << k << ", q0 " << s.q[0] << ", p0 " << s.p[0];
    }
  }
}

}  // namespace

// Each evaluator against each dense oracle, on the crowd's own planar figure and on a figure
// twisted out of the plane, which only the general path evaluates.
enum class Model { Planar, Twisted };
enum class Oracle { InertiaSolve, Hamiltonian };
// gtest uses these overloads to print the parameters in failure messages.
void PrintTo(Model model, std::ostream* os) {
  *os << (model == Model::Planar ? "planar" : "twisted");
}
void PrintTo(Oracle oracle, std::ostream* os) {
  *os << (oracle == Oracle::InertiaSolve ? "inertia solve" : "Hamiltonian");
}

class DenseOracle : public ForwardDynamics,
                    public ::testing::WithParamInterface<std::tuple<Model, Oracle>> {};

TEST_P(DenseOracle, RecursionAgreesWithTheDenseOracle) {
  const auto [shape, oracle] = GetParam();
  GeneralModel general = untwisted(model);
  if (shape == Model::Twisted) twistModel(general);
  // Guards the setup: the twisted model must really leave the plane and the untwisted one must
  // stay in it, or the wrong path would be tested.
  ASSERT_EQ(isPlanar(general), shape == Model::Planar);
  std::vector<Evaluator> evaluators = {[&](const FigureState& p, const FigureState& q) {
    Evaluated e{{}, {}, &generalWorkspace.torques};
    evaluateDerivativesGeneral(general, generalWorkspace, p, q, e.dp, e.dq);
    return e;
  }};
  // The planar evaluator takes a FigureModel, which cannot hold a twist, so it is added only for
  // the planar shape.
  if (shape == Model::Planar) {
    evaluators.push_back([&](const FigureState& p, const FigureState& q) {
      Evaluated e{{}, {}, &workspace.torques};
      evaluateDerivatives(model, workspace, p, q, e.dp, e.dq);
      return e;
    });
  }
  for (const Evaluator& evaluate : evaluators) {
    if (oracle == Oracle::InertiaSolve) {
      expectRatesMatchInertiaSolve(general, evaluate);
    } else {
      expectMomentumRatesMatchHamiltonian(general, evaluate);
    }
  }
}

// Four cases in all, named by concatenation, such as PlanarInertiaSolve or TwistedHamiltonian.
INSTANTIATE_TEST_SUITE_P(ModelByOracle, DenseOracle,
                         ::testing::Combine(::testing::Values(Model::Planar, Model::Twisted),
                                            ::testing::Values(Oracle::InertiaSolve,
                                                              Oracle::Hamiltonian)),
                         [](const ::testing::TestParamInfo<std::tuple<Model, Oracle>>& info) {
                           const bool planar = std::get<0>(info.param) == Model::Planar;
                           const bool solve = std::get<1>(info.param) == Oracle::InertiaSolve;
                           return std::string(planar ? "Planar" : "Twisted") +
                                  (solve ? "InertiaSolve" : "Hamiltonian");
                         });

// The inward passes visit every body once, each after all of its children, the Torso last.
TEST_F(ForwardDynamics, InwardOrderVisitsChildrenBeforeParents) {
  // -1 marks a body not yet seen, so a second visit is caught before its position is overwritten.
  int position[jointCount];
  for (int k = 0; k < jointCount; ++k) position[k] = -1;
  const int* const inward = figureTree.inward;
  for (int i = 0; i < jointCount; ++i) {
    ASSERT_EQ(position[inward[i]], -1) << "body " << inward[i] << " twice";
    position[inward[i]] = i;
  }
  // Starts at 1 because the Torso has no parent to compare with.
  for (int k = 1; k < jointCount; ++k)
    EXPECT_LT(position[k], position[model.bodies[k].parent]) << "body " << k;
  EXPECT_EQ(inward[jointCount - 1], Torso);
}

// The planar path drops only exact zeros, so it must agree with the general path to the bit,
// on arbitrary states and along the crowd's own trajectory.
TEST_F(ForwardDynamics, PlanarPathGivesTheGeneralResultsExactly) {
  const GeneralModel general = untwisted(model);
  std::vector<TestState> states = makeTestStates();
  TestState moving = {};
  moving.q[0] = -1.57;
  // 300 explicit Euler steps from q0 = -1.57 with the general path, each state appended so both
  // paths are compared along a moving figure.
  for (int i = 0; i < 300; ++i) {
    FigureState dp, dq;
    evaluateDerivativesGeneral(general, generalWorkspace, moving.p, moving.q, dp, dq);
    for (int k = 0; k < jointCount; ++k) {
      moving.p[k] += timeStep * dp[k];
      moving.q[k] += timeStep * dq[k];
    }
    states.push_back(moving);
  }
  for (const TestState& s : states) {
    FigureState dpGeneral, dqGeneral, dpPlanar, dqPlanar;
    evaluateDerivativesGeneral(general, generalWorkspace, s.p, s.q, dpGeneral, dqGeneral);
    evaluateDerivatives(model, workspace, s.p, s.q, dpPlanar, dqPlanar);
    for (int k = 0; k < jointCount; ++k) {
      // ASSERT_EQ compares exact doubles, so any reordered arithmetic in either path fails here.
      ASSERT_EQ(dqPlanar[k], dqGeneral[k]) << "joint " << k;
      ASSERT_EQ(dpPlanar[k], dpGeneral[k]) << "joint " << k;
      ASSERT_EQ(workspace.torques.pdTorques[k], generalWorkspace.torques.pdTorques[k])
          << "joint " << k;
    }
    FigureState momentaPlanar, momentaGeneral;
    // The state's p is passed as joint rates, so the two paths' momenta are compared for the same
    // rates.
    momentaFromRates(model, momentaPlanar, s.q, s.p);
    momentaFromRatesGeneral(general, generalWorkspace, momentaGeneral, s.q, s.p);
    for (int k = 0; k < jointCount; ++k) {
      ASSERT_EQ(momentaPlanar[k], momentaGeneral[k]) << "momentum of joint " << k;
    }
  }
}

TEST_F(ForwardDynamics, PlanarDetectionRejectsEveryOutOfPlaneFeature) {
  EXPECT_TRUE(isPlanarModel(model));
  EXPECT_TRUE(isPlanar(untwisted(model)));
  // Each captureless lambda converts to a function pointer and changes one feature of a fresh
  // untwisted copy; rejects is true when that one change makes isPlanar fail.
  auto rejects = [&](void (*change)(GeneralModel&)) {
    GeneralModel m = untwisted(model);
    change(m);
    return !isPlanar(m);
  };
  EXPECT_TRUE(rejects([](GeneralModel& m) { m.twistSin[5] = 0.1; }));
  EXPECT_TRUE(rejects([](GeneralModel& m) { m.twistCos[5] = -1.0; }));
  EXPECT_TRUE(rejects([](GeneralModel& m) { m.axialOffset[2] = 0.2; }));
  EXPECT_TRUE(rejects([](GeneralModel& m) { m.figure.bodies[0].centreOfMass[2] = 0.1; }));
  EXPECT_TRUE(rejects([](GeneralModel& m) { m.figure.bodies[9].rotationalInertia[2] = 0.01; }));
  EXPECT_TRUE(rejects([](GeneralModel& m) { m.figure.bodies[9].rotationalInertia[4] = 0.01; }));
  EXPECT_TRUE(rejects([](GeneralModel& m) { m.figure.gravity[2] = 1.0; }));
  EXPECT_TRUE(rejects([](GeneralModel& m) { m.figure.baseVelocity[3] = 1.0; }));
}

// Lying along the base x axis at rest, each joint carries the weight moment of its subtree.
TEST_F(ForwardDynamics, GravityMomentsAlongTheXAxis) {
  // At rest only gravity acts: the hand's -0.980665 is 0.2 x 9.80665 x 0.5, and a lower arm's
  // -7.84532 adds its own 1 x 9.80665 x 0.5 to its hand's 0.2 x 9.80665 x 1.5.
  const double expected[jointCount] = {-202.01699, -24.516625, -7.84532,   -0.980665, -24.516625,
                                       -7.84532,   -0.980665,  -32.361945, -15.69064, -4.903325,
                                       -24.516625, -7.84532,   -0.980665};
  FigureState p = {}, q = {}, dp, dq;
  evaluateDerivatives(model, workspace, p, q, dp, dq);
  const JointTorques& t = workspace.torques;
  for (int k = 0; k < jointCount; ++k) {
    EXPECT_EQ(dq[k], 0.0);
    EXPECT_NEAR(dp[k] - t.pdTorques[k] - t.driveTorques[k], expected[k], 1e-8) << "joint " << k;
  }
}

TEST_F(ForwardDynamics, TorsoRateHasNoVelocityTermAndTwiceTheKineticEnergyIsPositive) {
  for (const TestState& s : makeTestStates()) {
    FigureState dp, dq;
    evaluateDerivativesGeneral(untwisted(model), generalWorkspace, s.p, s.q, dp, dq);
    // The Torso turns about the fixed base origin: (v x* h)5 vanishes identically.
    const JointTorques& t = generalWorkspace.torques;
    // Compared exactly, so the sum is grouped as gravity wrench plus PD torque, then drive torque.
    EXPECT_EQ(dp[Torso],
              (generalWorkspace.bodies[Torso].subtreeGravityWrench[5] + t.pdTorques[Torso]) +
                  t.driveTorques[Torso]);
    // p . dq = p^T H^-1 p, which is positive for any nonzero p because H is positive definite.
    double twiceKinetic = 0.0;
    for (int k = 0; k < jointCount; ++k) {
      twiceKinetic += s.p[k] * dq[k];
    }
    if (maxAbs(s.p) > 0.0) {
      EXPECT_GT(twiceKinetic, 0.0);
    } else {
      EXPECT_EQ(twiceKinetic, 0.0);
    }
  }
}

// Reusing one workspace must carry no state from one call into the next, and the inputs must come
// back unchanged.
TEST_F(ForwardDynamics, InputsAreUntouchedAndRepeatsAreIdentical) {
  const TestState s = makeTestStates().back();
  FigureState p = s.p, q = s.q, dp1, dq1, dp2, dq2;
  evaluateDerivatives(model, workspace, p, q, dp1, dq1);
  evaluateDerivatives(model, workspace, p, q, dp2, dq2);
  for (int k = 0; k < jointCount; ++k) {
    EXPECT_EQ(p[k], s.p[k]);
    EXPECT_EQ(q[k], s.q[k]);
    EXPECT_EQ(dp1[k], dp2[k]);
    EXPECT_EQ(dq1[k], dq2[k]);
  }
}

TEST_F(ForwardDynamics, NonFiniteStatesGiveNonFiniteRatesWithoutCrashing) {
  // Each value is put into one joint angle and one momentum; the test only asks that some rate
  // comes out non-finite and that the call returns.
  const double bad[] = {NAN, INFINITY, -INFINITY};
  for (double value : bad) {
    FigureState p = {}, q = {}, dp, dq;
    q[Torso] = -1.57;
    q[LeftHand] = value;
    p[RightUpperArm] = value;
    evaluateDerivatives(model, workspace, p, q, dp, dq);
    bool anyNonFinite = false;
    for (int k = 0; k < jointCount; ++k) {
      anyNonFinite = anyNonFinite || !std::isfinite(dp[k]) || !std::isfinite(dq[k]);
    }
    EXPECT_TRUE(anyNonFinite) << value;
  }
}
