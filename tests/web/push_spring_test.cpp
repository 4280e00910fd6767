// The push's spring: it accelerates the grabbed point along the pull as a critically damped
// spring would, by the dynamics' own recursion; its force stays bounded; a pointer flung far leaves
// every figure finite; a drag grabs the body drawn under it.

#include "push_spring.h"

#include <gtest/gtest.h>

#include <cmath>

#include "crowd.h"
#include "forward_dynamics.h"
#include "model_parameters.h"

namespace {

struct Fixture {
  FigureModel model;
  FigureState q;
  FigureState p;
};

// The demo's figure, bent away from its start and moving.
Fixture movingFigure() {
  Fixture f;
  buildFigureModel(f.model, demoParameters());
  for (int j = 0; j < jointCount; ++j) {
    f.q[j] = -1.2 + 0.17 * j;
    f.p[j] = 0.02 * std::sin(1.0 + j);
  }
  return f;
}

// The base-frame velocity of `point` of `body`: J qdot, qdot = M^-1 p from the dynamics' own
// recursion.
void pointVelocity(double v[2], Fixture& f, int body, const double point[2]) {
  FigureWorkspace workspace = {};
  FigureState pDot, qDot;
  evaluateDerivatives(f.model, workspace, f.p, f.q, pDot, qDot);
  double jacobian[2][jointCount];
  bodyPointJacobian(jacobian, f.model, f.q, body, point);
  for (int r = 0; r < 2; ++r) {
    v[r] = 0;
    for (int j = 0; j < jointCount; ++j) v[r] += jacobian[r][j] * qDot[j];
  }
}

// The acceleration the force alone gives the point: J M^-1 (J^T F), J^T F read from the
// evaluation's momentum rates with and without the push, M^-1 from its joint rates.
void accelerationByForce(double out[2], Fixture& f, int body, const double point[2],
                         const double force[2]) {
  FigureWorkspace workspace = {};
  FigureState plain, pushed, rates;
  evaluateDerivatives(f.model, workspace, f.p, f.q, plain, rates);
  workspace.push = {true, body, {point[0], point[1]}, {force[0], force[1]}};
  evaluateDerivatives(f.model, workspace, f.p, f.q, pushed, rates);
  FigureState generalized;
  for (int j = 0; j < jointCount; ++j) generalized[j] = pushed[j] - plain[j];
  FigureWorkspace still = {};
  FigureState ignored, qDdot;
  evaluateDerivatives(f.model, still, generalized, f.q, ignored, qDdot);
  double jacobian[2][jointCount];
  bodyPointJacobian(jacobian, f.model, f.q, body, point);
  for (int r = 0; r < 2; ++r) {
    out[r] = 0;
    for (int j = 0; j < jointCount; ++j) out[r] += jacobian[r][j] * qDdot[j];
  }
}

struct Grab {
  const char* what;
  int body;
  double point[2];
};
const Grab grabs[] = {
    {"the Torso's far end", Torso, {1.0, 0}},
    {"a hand", LeftHand, {0.8, 0}},
    {"a lower leg's middle", RightLowerLeg, {0.5, 0}},
    {"an upper arm near its joint", RightUpperArm, {0.1, 0}},
};

TEST(PushSpring, GivesThePointACriticallyDampedSpringsAcceleration) {
  for (const Grab& grab : grabs) {
    SCOPED_TRACE(grab.what);
    Fixture f = movingFigure();
    const double pull[2] = {0.004, -0.003};  // m: small enough to stay below the bound
    double force[2], v[2], expectedV[2], acceleration[2];
    pullForce(force, v, f.model, f.q, f.p, grab.body, grab.point, pull);
    pointVelocity(expectedV, f, grab.body, grab.point);
    accelerationByForce(acceleration, f, grab.body, grab.point, force);
    ASSERT_LT(std::hypot(force[0], force[1]), 40.0) << "the pull reaches the bound";
    const double w = 10;  // rad/s: the spring follows the pointer in a tenth of a second
    // Along the wanted acceleration, the point gets all of it, and the force lies along it.
    const double wanted[2] = {w * w * pull[0] - 2 * w * v[0], w * w * pull[1] - 2 * w * v[1]};
    const double size = std::hypot(wanted[0], wanted[1]);
    EXPECT_NEAR((acceleration[0] * wanted[0] + acceleration[1] * wanted[1]) / size, size, 1e-6);
    EXPECT_NEAR(force[0] * wanted[1] - force[1] * wanted[0], 0, 1e-9);
    EXPECT_GT(force[0] * wanted[0] + force[1] * wanted[1], 0);
    for (int r = 0; r < 2; ++r) EXPECT_NEAR(v[r], expectedV[r], 1e-6);
  }
}

TEST(PushSpring, ForceIsBoundedAndPullsTowardsThePointer) {
  const double pulls[][2] = {{1e6, 0}, {-3, 4}, {0, -1e12}, {1e300, 1e300}};
  for (const auto& pull : pulls) {
    Fixture f = movingFigure();
    double force[2], v[2];
    pullForce(force, v, f.model, f.q, f.p, LeftHand, grabs[1].point, pull);
    EXPECT_NEAR(std::hypot(force[0], force[1]), 40.0, 1e-9) << pull[0] << ", " << pull[1];
    EXPECT_GT(force[0] * pull[0] + force[1] * pull[1], 0);
  }
}

// The demo's crowd with one figure's hand dragged wildly: the pointer flung a million scene units
// off the screen, to and fro every 40 ticks, for 20 s of simulated time.
TEST(PushSpring, WildDragLeavesEveryFigureFinite) {
  static FigureModel model;
  static Crowd crowd;
  buildFigureModel(model, demoParameters());
  startCrowd(crowd, model, ratesAtRest);
  PushSpring spring = {};
  spring.held = true;
  spring.record = 37;
  spring.body = LeftHand;
  spring.point[0] = 0.9;
  double largest = 0;
  for (int tick = 0; tick < 10000; ++tick) {
    const double side = (tick / 40) % 2 ? 1e6 : -1e6;
    spring.target[0] = side;
    spring.target[1] = tick % 3 ? -side : side;
    updatePush(spring, model, crowd.jointAngles[37], crowd.jointMomenta[37]);
    crowd.forces[37] = spring.applied;
    largest = std::max(largest, std::hypot(spring.applied.force[0], spring.applied.force[1]));
    stepCrowd(crowd);
  }
  EXPECT_LE(largest, 40.0 * (1 + 1e-12));
  for (int n = 0; n < figureCount; ++n) {
    for (int j = 0; j < jointCount; ++j) {
      ASSERT_TRUE(std::isfinite(crowd.jointAngles[n][j]) && std::isfinite(crowd.jointMomenta[n][j]))
          << "figure " << n << " joint " << j;
    }
  }
}

TEST(PushSpring, DragGrabsTheBodyDrawnUnderIt) {
  Fixture f = movingFigure();
  // Each body's drawn point comes back as the same body and point when grabbed there.
  for (const Grab& grab : grabs) {
    SCOPED_TRACE(grab.what);
    double at[2], point[2];
    drawnPoint(at, f.q, grab.body, grab.point);
    EXPECT_EQ(grabBody(point, f.q, at), grab.body);
    EXPECT_NEAR(point[0], grab.point[0], 1e-9);
  }
  // Far from every body (scene units), nothing is grabbed.
  const double away[2] = {20, 20};
  double point[2];
  EXPECT_EQ(grabBody(point, f.q, away), -1);
}

// The kick on a Torso turning either way, or at rest, puts energy in, and lasts its 30 ticks.
TEST(PushSpring, KickPutsEnergyInForItsTicks) {
  static FigureModel model;
  static Crowd crowd;
  static FigureState rates[figureCount];
  buildFigureModel(model, demoParameters());
  for (const double turning : {-3.0, 0.0, 3.0}) {
    SCOPED_TRACE(turning);
    rates[5][Torso] = turning;
    startCrowd(crowd, model, rates);
    PushSpring spring = {};
    spring.record = 5;
    spring.kickLeft = 30;
    double work = 0;
    int ticks = 0;
    for (int tick = 0; tick < 60; ++tick) {
      updatePush(spring, model, crowd.jointAngles[5], crowd.jointMomenta[5]);
      crowd.forces[5] = spring.applied;
      ticks += spring.applied.applied ? 1 : 0;
      work += pushPower(spring) * 2 * crowd.timeStep;
      stepCrowd(crowd);
    }
    EXPECT_EQ(ticks, 30);
    EXPECT_GT(work, 0);
  }
}

TEST(PushSpring, LettingGoAppliesNothing) {
  Fixture f = movingFigure();
  PushSpring spring = {};
  spring.held = true;
  spring.body = LeftHand;
  spring.point[0] = 0.5;
  spring.target[0] = 3;
  updatePush(spring, f.model, f.q, f.p);
  EXPECT_TRUE(spring.applied.applied);
  spring.held = false;
  updatePush(spring, f.model, f.q, f.p);
  EXPECT_FALSE(spring.applied.applied);
  EXPECT_EQ(pushPower(spring), 0);
}

}  // namespace
