// Points of the bodies in the base frame and their Jacobians, against the figure's geometry and
// against the dense oracle's world poses.
#include "body_point.h"

#include <gtest/gtest.h>

#include "dense_oracle.h"
#include "general_dynamics.h"
#include "test_states.h"

namespace {

// The table's sine and cosine lie within 1e-5 of the library's; these compare the two.
constexpr double tableTolerance = 1e-4;

// Every body of the demo's figure reaches 1 m along its x axis, and each limb's upper joint sits
// at the Torso's far end: stretched out along x, a point (x, y) of a hand is 3 m further out; with
// the right elbow bent a quarter turn, the hand points up from (2, 0).
TEST(BodyPoint, FollowsTheFiguresGeometry) {
  struct Case {
    const char* what;
    double q[jointCount];
    int body;
    double point[2];
    double expected[2];
  };
  const Case cases[] = {
      {"Torso at rest", {}, Torso, {0.5, 0.25}, {0.5, 0.25}},
      {"right hand stretched out", {}, RightHand, {0.5, 0.25}, {3.5, 0.25}},
      {"left foot stretched out", {}, LeftFoot, {1.0, 0.0}, {4.0, 0.0}},
      {"right elbow bent", {0, 0, 1.5707963267948966}, RightHand, {0.5, 0.25}, {1.75, 1.5}},
      {"Torso turned down", {-1.5707963267948966}, RightUpperArm, {0.0, 0.0}, {0.0, -1.0}},
  };
  for (const Case& c : cases) {
    FigureState q;
    for (int k = 0; k < jointCount; ++k) q[k] = c.q[k];
    double position[2];
    bodyPoint(position, builtModel(), q, c.body, c.point);
    EXPECT_NEAR(position[0], c.expected[0], 1e-5) << c.what;
    EXPECT_NEAR(position[1], c.expected[1], 1e-5) << c.what;
  }
}

// On every table state, body and a few points: the position is the oracle's, and each column of
// the Jacobian is the central difference of the oracle's position in that joint (zero for the
// joints off the body's chain), on the demo's figure and on the lab's longer left arm.
TEST(BodyPoint, PositionAndJacobianMatchTheOraclesPoses) {
  const double points[][2] = {{0.0, 0.0}, {0.5, 0.1}, {1.3, -0.7}};
  for (const FigureModel* model : {&builtModel(), &labModel()}) {
    const GeneralModel general = untwisted(*model);
    for (const TestState& s : makeTestStates()) {
      for (int body = 0; body < jointCount; ++body) {
        for (const auto& point : points) {
          const double point3[3] = {point[0], point[1], 0.0};
          double position[2], jacobian[2][jointCount], expected[3];
          bodyPoint(position, *model, s.q, body, point);
          bodyPointJacobian(jacobian, *model, s.q, body, point);
          oracleBodyPoint(expected, general, s.q, body, point3);
          ASSERT_NEAR(position[0], expected[0], tableTolerance) << "body " << body;
          ASSERT_NEAR(position[1], expected[1], tableTolerance) << "body " << body;
          for (int j = 0; j < jointCount; ++j) {
            const double delta = 1e-6;
            FigureState plus = s.q, minus = s.q;
            plus[j] += delta;
            minus[j] -= delta;
            double above[3], below[3];
            oracleBodyPoint(above, general, plus, body, point3);
            oracleBodyPoint(below, general, minus, body, point3);
            for (int i = 0; i < 2; ++i) {
              ASSERT_NEAR(jacobian[i][j], (above[i] - below[i]) / (2.0 * delta), tableTolerance)
                  << "body " << body << ", row " << i << ", joint " << j << ", q0 " << s.q[0];
            }
          }
        }
      }
    }
  }
}

}  // namespace
