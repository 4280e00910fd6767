// The step implicit in the PD torques: its solve against a dense one, its stability where the
// explicit schemes fail, and its lanes against one figure, bit for bit.
#include "implicit_pd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "compiler.h"
#include "crowd.h"
#include "dense_oracle.h"
#include "figure_energy.h"
#include "figure_step.h"
#include "forward_dynamics.h"
#include "general_dynamics.h"
#include "joint_drives.h"
#include "lane_group_step.h"
#include "sine_table.h"
#include "test_states.h"

namespace {

bool sameBits(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof(double)) == 0;
}

// The step written out densely: H from every body's kinetic energy, the new rates by Gaussian
// elimination of (H + h D + h^2 K) qdot' = p + h (F + K (target - q)), then q' = q + h qdot' and
// p' = p + h (F + K (target - q') - D qdot'), F the evaluation's momentum rates less its PD
// torques.
TEST(ImplicitPd, StepIsTheDenseSolveOfItsEquations) {
  const FigureModel& model = labModel();
  const GeneralModel general = untwisted(model);
  static FigureWorkspace workspace;
  for (const double h : {0.001, 0.0105, 0.2}) {
    for (const TestState& s : makeTestStates()) {
      workspace = FigureWorkspace{};
      setFigureDrives(workspace.torques, model, 1, -1, 3, 2);
      FigureState dp, dq, damping, stiffness, target;
      evaluateDerivatives(model, workspace, s.p, s.q, dp, dq);
      double sinQ[jointCount], cosQ[jointCount], a[jointCount][jointCount];
      for (int k = 0; k < jointCount; ++k) {
        sinQ[k] = tableSin(figureSineTable(), s.q[k]);
        cosQ[k] = tableCos(figureSineTable(), s.q[k]);
        stiffness[k] = model.joints[k].stiffness;
        damping[k] = k == Torso ? workspace.torques.torsoDamping : model.joints[k].damping;
        target[k] = model.joints[k].targetAngle;
      }
      jointSpaceInertia(a, general, sinQ, cosQ);
      double rhs[jointCount], rates[jointCount];
      FigureState others;
      for (int k = 0; k < jointCount; ++k) {
        others[k] = dp[k] - workspace.torques.pdTorques[k];
        a[k][k] += h * damping[k] + h * h * stiffness[k];
        rhs[k] = s.p[k] + h * (others[k] + stiffness[k] * (target[k] - s.q[k]));
      }
      solveDense(rates, a, rhs);
      FigureState p = s.p, q = s.q;
      implicitPdStep(model, workspace, p, q, h);
      for (int k = 0; k < jointCount; ++k) {
        const double qNew = s.q[k] + h * rates[k];
        const double pNew =
            s.p[k] + h * (others[k] + stiffness[k] * (target[k] - qNew) - damping[k] * rates[k]);
        EXPECT_NEAR(q[k], qNew, 1e-10 * std::max(1.0, std::fabs(qNew)))
            << "h " << h << ", joint " << k << ", q0 " << s.q[0];
        EXPECT_NEAR(p[k], pNew, 1e-9 * std::max(1.0, std::fabs(pNew)))
            << "h " << h << ", joint " << k << ", q0 " << s.q[0];
      }
    }
  }
}

// Gains a hundred times the demo's, no gravity and no drives: the PD pose is the figure's rest. At
// a step where explicit semi-implicit Euler blows up, the implicit step brings the figure to rest
// in the PD pose from a pose well away from it.
TEST(ImplicitPd, StiffGainsSettleWhereTheExplicitStepBlowsUp) {
  static const FigureModel stiff = [] {
    ModelParameters parameters;
    scaleGains(parameters, demoParameters(), 100.0);
    parameters.gravity = Vector3{{0.0, 0.0, 0.0}};
    FigureModel model;
    buildFigureModel(model, parameters);
    return model;
  }();
  const double h = 0.02;
  FigureState p0 = {}, q0 = {};
  for (int k = 0; k < jointCount; ++k) q0[k] = stiff.joints[k].targetAngle + 0.3 * (k % 3 - 1);
  p0[RightLowerArm] = 2.0;

  static FigureWorkspace implicitWorkspace, explicitWorkspace;
  implicitWorkspace = explicitWorkspace = FigureWorkspace{};
  FigureState p = p0, q = q0, pExplicit = p0, qExplicit = q0;
  setFigureDrives(implicitWorkspace.torques, stiff, 0, 0, 0, 0);  // diagonal 0: nothing driven
  for (int step = 0; step < 2000; ++step) {
    implicitPdStep(stiff, implicitWorkspace, p, q, h);
  }
  for (int tick = 0; tick < 1000; ++tick) {
    stepFigure(stiff, explicitWorkspace, pExplicit, qExplicit, 0, 0, 0, 0,
               Scheme::SemiImplicitEuler, h);
  }
  bool explicitBounded = true;
  for (int k = 0; k < jointCount; ++k) {
    EXPECT_NEAR(q[k], stiff.joints[k].targetAngle, 1e-6) << "joint " << k;
    EXPECT_NEAR(p[k], 0.0, 1e-6) << "joint " << k;
    explicitBounded = explicitBounded && std::fabs(qExplicit[k]) < 10.0;  // false for NaN too
  }
  EXPECT_FALSE(explicitBounded) << "the explicit step at this h should not stay bounded";
}

// Lanes of N figures at different states, each with its own step, drives, Torso damping and, in
// some lanes, a push: every lane ends with the bits of the one-figure step.
template <typename V>
void expectLanesGiveTheOneFigureBits() {
  constexpr int lanes = laneCount<V>;
  const FigureModel& model = labModel();
  const std::vector<TestState> states = makeTestStates();
  const int n = static_cast<int>(states.size());
  const SineTable table = figureSineTable();
  static FigureWorkspace workspace;
  for (int first = 0; first < n; first += lanes) {
    LaneState<V> p, q;
    LaneTorques<V> torques;
    AppliedForce pushes[lanes] = {};
    V h;
    FigureState pAlone[lanes], qAlone[lanes];
    for (int i = 0; i < lanes; ++i) {
      const int figure = first + i;
      workspace = FigureWorkspace{};
      setFigureDrives(workspace.torques, model, figure % 2, figure % 3 - 1, figure % 10,
                      (3 * figure) % 10);
      if (figure % 3 == 1) {
        workspace.push = AppliedForce{true, figure % jointCount, {0.4, 0.1}, {2.0, -1.0 * i}};
      }
      pushes[i] = workspace.push;
      torques.torsoDamping[i] = workspace.torques.torsoDamping;
      h[i] = 0.001 * (1 + figure % 5);
      for (int k = 0; k < jointCount; ++k) {
        torques.driveTorques[k][i] = workspace.torques.driveTorques[k];
        p[k][i] = states[figure % n].p[k];
        q[k][i] = states[(7 * figure + 3) % n].q[k];
        pAlone[i][k] = p[k][i];
        qAlone[i][k] = q[k][i];
      }
      implicitPdStep(model, workspace, pAlone[i], qAlone[i], h[i]);
    }
    static PlanarBodyOf<V> bodies[jointCount];
    implicitPdStepLanes<V>(model, table, bodies, torques, pushes, p, q, h);
    for (int i = 0; i < lanes; ++i) {
      for (int k = 0; k < jointCount; ++k) {
        ASSERT_TRUE(sameBits(p[k][i], pAlone[i][k]))
            << lanes << " lanes, figure " << first + i << ", joint " << k;
        ASSERT_TRUE(sameBits(q[k][i], qAlone[i][k]))
            << lanes << " lanes, figure " << first + i << ", joint " << k;
      }
    }
  }
}

#if defined(PAPERCROWD_VECTOR_LANES)
PAPERCROWD_VECTOR_OF_DOUBLES(VectorLanes2, 2);
#endif

TEST(ImplicitPd, LanesGiveTheOneFigureBits) {
  expectLanesGiveTheOneFigureBits<ArrayLanes<2>>();
  expectLanesGiveTheOneFigureBits<ArrayLanes<4>>();
  expectLanesGiveTheOneFigureBits<ArrayLanes<8>>();
#if defined(PAPERCROWD_VECTOR_LANES)
  expectLanesGiveTheOneFigureBits<VectorLanes2>();
#endif
}

// The crowd's kinetic energy, J, summed over its figures.
double crowdKinetic(const Crowd& crowd) {
  static FigureWorkspace workspace;
  double total = 0.0;
  for (int i = 0; i < figureCount; ++i) {
    double kinetic = 0.0, potential = 0.0;
    figureEnergy(crowd.model, workspace, kinetic, potential, crowd.jointMomenta[i],
                 crowd.jointAngles[i]);
    total += kinetic;
  }
  return total;
}

// The demo's crowd released with the drives off: the scheme `implicit` brings it to rest at the
// demo's step and at twice rk4's largest stable step, where rk4's stiff end-body modes grow until
// the nonlinear coupling holds them. At the demo's step rk4 is within its stable range and settles
// too. Measured over ticks 2000 to 3000: implicit at 0.0105 s at most 0.011 J, at 0.02 s at most
// 8e-5 J; rk4 at 0.0105 s at most 0.016 J, at 0.02 s never below 1.5e4 J.
TEST(ImplicitPd, TheCrowdSettlesUnderTheImplicitSchemeBeyondRk4sStableStep) {
  constexpr double settled = 0.05;  // J for the whole crowd, from about 1e4 J at its liveliest
  struct Case {
    Scheme scheme;
    double h;
    bool settles;
  };
  const Case cases[] = {{Scheme::Implicit, 0.0105, true},
                        {Scheme::Implicit, 0.02, true},
                        {Scheme::Rk4, 0.0105, true},
                        {Scheme::Rk4, 0.02, false}};
  static Crowd crowd;
  for (const Case& c : cases) {
    startCrowd(crowd, builtModel(), ratesAtRest);
    crowd.scheme = c.scheme;
    crowd.timeStep = c.h;
    for (int tick = 0; tick < 2000; ++tick) stepCrowd(crowd);
    double least = crowdKinetic(crowd), most = least;
    for (int tick = 0; tick < 1000; ++tick) {
      stepCrowd(crowd);
      const double kinetic = crowdKinetic(crowd);
      least = std::min(least, kinetic);
      most = std::max(most, kinetic);
    }
    if (c.settles) {
      EXPECT_LT(most, settled) << schemeNames[static_cast<int>(c.scheme)] << " at " << c.h;
    } else {
      EXPECT_GT(least, settled) << schemeNames[static_cast<int>(c.scheme)] << " at " << c.h;
    }
  }
}

// The scheme is of order 1: one driven figure over 0.24 s against rk4 at a step 40 times finer,
// the error at h, h/2 and h/4 halving with each halving of h.
TEST(ImplicitPd, TheSchemeIsOfOrderOne) {
  const FigureModel& model = builtModel();
  const double duration = 0.24;
  static FigureWorkspace workspace;
  const auto run = [&](FigureState& p, FigureState& q, Scheme scheme, double h) {
    workspace = FigureWorkspace{};
    p = FigureState{};
    q = FigureState{};
    startingPose(q);
    q[RightHand] = 0.4;
    q[LeftUpperLeg] = -0.3;
    const int ticks = static_cast<int>(std::lround(duration / (2.0 * h)));
    for (int tick = 0; tick < ticks; ++tick) {
      stepFigure(model, workspace, p, q, 1, 1, 2, 3, scheme, h);
    }
  };
  FigureState pReference, qReference;
  run(pReference, qReference, Scheme::Rk4, 0.00005);
  double errors[3];
  for (int i = 0; i < 3; ++i) {
    FigureState p, q;
    run(p, q, Scheme::Implicit, 0.002 / (1 << i));
    errors[i] = 0.0;
    for (int k = 0; k < jointCount; ++k) {
      errors[i] = std::max(errors[i], std::fabs(q[k] - qReference[k]));
    }
  }
  for (int i = 0; i < 2; ++i) {
    const double ratio = errors[i] / errors[i + 1];
    EXPECT_GT(ratio, 1.7) << "errors " << errors[i] << " then " << errors[i + 1];
    EXPECT_LT(ratio, 2.3) << "errors " << errors[i] << " then " << errors[i + 1];
  }
}

}  // namespace
