// A force pushing at a point of a body: its generalized forces in the evaluation, and the energy
// it brings into a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "body_point.h"
#include "dense_oracle.h"
#include "figure_energy.h"
#include "figure_step.h"
#include "forward_dynamics.h"
#include "general_dynamics.h"
#include "joint_drives.h"
#include "test_states.h"

namespace {

struct Push {
  const char* what;
  AppliedForce force;
};
const Push pushes[] = {
    {"Torso sideways", {true, Torso, {0.3, -0.2}, {12.0, 0.0}}},
    {"right hand pulled down", {true, RightHand, {0.5, 0.1}, {0.0, -8.0}}},
    {"left foot kicked", {true, LeftFoot, {1.0, 0.0}, {-5.0, 7.0}}},
};

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof(double)) == 0; }

// The push adds, joint by joint, the virtual work of F: d(F . x)/dq_j by central differences of
// the oracle's position of the point, for the joints from the Torso out to the body; every other
// joint's momentum rate, and every joint rate, keeps its bits.
TEST(Push, AddsTheVirtualWorkOfTheForceToTheMomentumRates) {
  const FigureModel& model = builtModel();
  const GeneralModel general = untwisted(model);
  static FigureWorkspace free, pushed;
  for (const Push& push : pushes) {
    SCOPED_TRACE(push.what);
    const AppliedForce& f = push.force;
    const double point3[3] = {f.point[0], f.point[1], 0.0};
    const double forceSize = std::hypot(f.force[0], f.force[1]);
    for (const TestState& s : makeTestStates()) {
      free = pushed = FigureWorkspace{};
      setFigureDrives(free.torques, model, 0, 1, 4, 7);
      pushed.torques = free.torques;
      pushed.push = f;
      FigureState dp, dq, pushedDp, pushedDq;
      evaluateDerivatives(model, free, s.p, s.q, dp, dq);
      evaluateDerivatives(model, pushed, s.p, s.q, pushedDp, pushedDq);
      for (int j = 0; j < jointCount; ++j) {
        const double delta = 1e-6;
        FigureState plus = s.q, minus = s.q;
        plus[j] += delta;
        minus[j] -= delta;
        double above[3], below[3];
        oracleBodyPoint(above, general, plus, f.body, point3);
        oracleBodyPoint(below, general, minus, f.body, point3);
        const double virtualWork =
            (f.force[0] * (above[0] - below[0]) + f.force[1] * (above[1] - below[1])) /
            (2.0 * delta);
        bool onChain = false;
        for (int k = f.body; k != noParent; k = model.bodies[k].parent) onChain |= k == j;
        if (onChain) {
          // The table's angles lie up to about 1e-5 rad off, at up to 4 m from the point.
          EXPECT_NEAR(pushedDp[j] - dp[j], virtualWork, 1e-4 * forceSize)
              << "joint " << j << ", q0 " << s.q[0];
        } else {
          EXPECT_TRUE(sameBits(pushedDp[j], dp[j])) << "joint " << j << " off the chain";
          EXPECT_EQ(virtualWork, 0.0) << "joint " << j;
        }
        EXPECT_TRUE(sameBits(pushedDq[j], dq[j])) << "joint rate " << j;
      }
    }
  }
}

// A push that is not applied is no push, whatever its other fields hold: the evaluation's bits
// are those of a workspace that never had one.
TEST(Push, OneNotAppliedChangesNoBit) {
  const FigureModel& model = labModel();
  static FigureWorkspace free, idle;
  for (const TestState& s : makeTestStates()) {
    free = idle = FigureWorkspace{};
    idle.push = pushes[1].force;
    idle.push.applied = false;
    FigureState dp, dq, idleDp, idleDq;
    evaluateDerivatives(model, free, s.p, s.q, dp, dq);
    evaluateDerivatives(model, idle, s.p, s.q, idleDp, idleDq);
    for (int k = 0; k < jointCount; ++k) {
      ASSERT_TRUE(sameBits(idleDp[k], dp[k])) << "joint " << k;
      ASSERT_TRUE(sameBits(idleDq[k], dq[k])) << "joint " << k;
    }
  }
}

// Energy balance under a constant push: over a run of rk4 at a small step, T + V changes by the
// work of the PD torques, the drives and the push. The drives and the push are constant, so their
// work is tau . (q1 - q0) and F . (x1 - x0); the PD torques' stiffness gives
// -K ((q1 - t)^2 - (q0 - t)^2) / 2, and their damping -D qdot^2, integrated by Simpson's rule over
// the ticks. The push's work is far above the tolerance, so a push left out or turned round shows.
TEST(Push, EnergyChangesByTheWorkOfTorquesDrivesAndPush) {
  const FigureModel& model = builtModel();
  static FigureWorkspace workspace;
  workspace = FigureWorkspace{};
  const int row = 4, column = 7;
  setFigureDrives(workspace.torques, model, 0, 1, row, column);
  const AppliedForce push = pushes[1].force;
  workspace.push = push;
  const JointTorques torques = workspace.torques;

  FigureState p = {}, q = {};
  q[Torso] = -1.57;
  p[RightUpperArm] = 0.5;
  const FigureState q0 = q;
  double kinetic0, potential0, x0[2];
  figureEnergy(model, workspace, kinetic0, potential0, p, q);
  bodyPoint(x0, model, q, push.body, push.point);

  // Damping power D qdot^2 at each tick's end, the Torso's with the figure's own damping gain.
  const auto dampingPower = [&](const FigureState& momenta, const FigureState& angles) {
    FigureState dp, dq;
    evaluateDerivatives(model, workspace, momenta, angles, dp, dq);
    double power = torques.torsoDamping * dq[Torso] * dq[Torso];
    for (int k = 1; k < jointCount; ++k) power += model.joints[k].damping * dq[k] * dq[k];
    return power;
  };
  const double h = 2.5e-4;  // a tick is 2 h
  const int ticks = 4000;   // 2 s, an even count for Simpson's rule
  double dissipated = 0.0;
  double previous = dampingPower(p, q), middle = 0.0;
  for (int tick = 1; tick <= ticks; ++tick) {
    stepFigure(model, workspace, p, q, 0, 1, row, column, Scheme::Rk4, h);
    const double power = dampingPower(p, q);
    if (tick % 2 == 1) {
      middle = power;
    } else {
      dissipated += (2.0 * h) / 3.0 * (previous + 4.0 * middle + power);
      previous = power;
    }
  }

  double kinetic1, potential1, x1[2];
  figureEnergy(model, workspace, kinetic1, potential1, p, q);
  bodyPoint(x1, model, q, push.body, push.point);
  double stiffnessWork = 0.0, driveWork = 0.0;
  for (int k = 0; k < jointCount; ++k) {
    const JointParameters& joint = model.joints[k];
    const double before = q0[k] - joint.targetAngle, after = q[k] - joint.targetAngle;
    stiffnessWork -= 0.5 * joint.stiffness * (after * after - before * before);
    driveWork += torques.driveTorques[k] * (q[k] - q0[k]);
  }
  const double pushWork = push.force[0] * (x1[0] - x0[0]) + push.force[1] * (x1[1] - x0[1]);
  const double work = stiffnessWork - dissipated + driveWork + pushWork;
  const double change = (kinetic1 + potential1) - (kinetic0 + potential0);
  const double scale =
      std::fabs(stiffnessWork) + dissipated + std::fabs(driveWork) + std::fabs(pushWork);
  // rk4's error at this step, with the table's trigonometry, is some 1e-7 of the work done.
  const double tolerance = 1e-6 * scale;
  EXPECT_GT(std::fabs(pushWork), 100.0 * tolerance) << "the push does too little work to show";
  EXPECT_NEAR(change, work, tolerance)
      << "stiffness " << stiffnessWork << ", damping " << -dissipated << ", drives " << driveWork
      << ", push " << pushWork;
}

}  // namespace
