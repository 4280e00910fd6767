/*
 * Checks the hand-expanded spatial operations against plain dense 6 x 6 algebra: motion and force
 * transforms, the articulated inertia and bias carried across a joint, the joint rate, the
 * momentum rate, rigid-body momentum and inertia, and the summing lists. Each comparison builds X
 * with denseX, expands stored inertias with denseFromStored, and forms the expected result with
 * straightforward loops. Small cases worked by hand with unit offsets fix the signs exactly, with
 * zero tolerance where the arithmetic is exact.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "dense_oracle.h"
#include "spatial_algebra.h"

namespace {

// Joint geometry in the argument order every spatial operation takes: offsets a and b, the fixed
// twist, then the joint angle.
struct Joint {
  double a, b, twistSin, twistCos, sinQ, cosQ;
};

// Plain, offset, twisted and axially offset joints; the last has sin^2 + cos^2 != 1, as table
// values have.
const Joint joints[] = {
    {0.0, 0.0, 0.0, 1.0, 0.0, 1.0},
    {1.0, 0.0, 0.0, 1.0, std::sin(0.7), std::cos(0.7)},
    {0.8, 0.3, std::sin(0.5), std::cos(0.5), std::sin(-2.2), std::cos(-2.2)},
    {-0.4, -1.1, std::sin(2.9), std::cos(2.9), std::sin(4.0), std::cos(4.0)},
    {1.3, 0.6, std::sin(-1.2), std::cos(-1.2), 0.6000031, 0.7999987},
};

// A unit vector along the first component, then two that mix linear and angular parts.
const SpatialVector vectors[] = {
    {{1.0, 0.0, 0.0, 0.0, 0.0, 0.0}},
    {{0.3, -1.2, 0.7, 2.1, -0.4, 1.5}},
    {{-5.0, 2.5, -0.1, 0.0, 3.3, -2.2}},
};

// A general (non-planar) articulated inertia: M of a body plus a full symmetric term.
SpatialInertia sampleInertia() {
  SpatialInertia ia;
  rigidBodyInertia(ia, 1.7, RotationalInertia{{0.5, 0.02, -0.03, 0.6, 0.04, 0.7}},
                   Vector3{{0.4, -0.2, 0.15}});
  // Adding to the stored upper triangle keeps the dense matrix symmetric; D = ia[20] becomes 0.7 +
  // 0.04 = 0.74, since (20 * 7) % 11 = 8, well away from zero for the divisions by D.
  for (int i = 0; i < 21; ++i) {
    ia[i] += 0.01 * ((i * 7) % 11) - 0.04;
  }
  return ia;
}

// A tolerance of 0 demands exact equality, as the small joint examples use.
void expectVectorNear(const SpatialVector& actual, const double expected[6], double tolerance) {
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
  }
}

// Transform of a unit-length twist with the joint's cos/sin as given.
void denseX(Matrix6& x, const Joint& j) {
  denseMotionTransform(x, j.a, j.b, j.twistSin, j.twistCos, j.sinQ, j.cosQ);
}

}  // namespace

TEST(Spatial, TransformsMatchTheDenseMatrices) {
  for (const Joint& j : joints) {
    Matrix6 x;
    denseX(x, j);
    for (const SpatialVector& v : vectors) {
      SpatialVector motion, force;
      motionToChild(motion, v, j.a, j.b, j.twistSin, j.twistCos, j.sinQ, j.cosQ);
      forceToParent(force, v, j.a, j.b, j.twistSin, j.twistCos, j.sinQ, j.cosQ);
      double expectedMotion[6], expectedForce[6];
      multiply6(expectedMotion, x, v.values);
      for (int r = 0; r < 6; ++r) {
        expectedForce[r] = 0.0;
        for (int c = 0; c < 6; ++c) {
          // X^T v, read down column r of X, since forceToParent is the transpose of motionToChild.
          expectedForce[r] += x[c][r] * v[c];
        }
      }
      expectVectorNear(motion, expectedMotion, 1e-12);
      expectVectorNear(force, expectedForce, 1e-12);
    }
    // Gravity turns with E, the upper-left block of X.
    Vector3 g{{0.3, -9.80665, 1.2}}, turned;
    rotateToChild(turned, g, j.twistSin, j.twistCos, j.sinQ, j.cosQ);
    for (int r = 0; r < 3; ++r) {
      EXPECT_NEAR(turned[r], x[r][0] * g[0] + x[r][1] * g[1] + x[r][2] * g[2], 1e-12);
    }
  }
}

TEST(Spatial, SmallJointExamples) {
  SpatialVector out;
  // Spin about z at rate 1 with a unit offset along x: u1 = w2 * a = 1, so the child's origin
  // moves along y.
  motionToChild(out, SpatialVector{{0, 0, 0, 0, 0, 1}}, 1.0, 0.0, 0.0, 1.0, 0.0, 1.0);
  expectVectorNear(out, SpatialVector{{0, 1, 0, 0, 0, 1}}.values, 0.0);
  // A unit force along y at offset a = 1 gives the moment k2 = a * h1 = 1 about z.
  forceToParent(out, SpatialVector{{0, 1, 0, 0, 0, 0}}, 1.0, 0.0, 0.0, 1.0, 0.0, 1.0);
  expectVectorNear(out, SpatialVector{{0, 1, 0, 0, 0, 1}}.values, 0.0);
  // Rotation about x with b = 1: d = (0, 0, -1), so u1 = -w0 * d2 = 1.
  motionToChild(out, SpatialVector{{0, 0, 0, 1, 0, 0}}, 0.0, 1.0, 0.0, 1.0, 0.0, 1.0);
  expectVectorNear(out, SpatialVector{{0, 1, 0, 1, 0, 0}}.values, 0.0);
  Vector3 g;
  // A quarter turn (sinQ 1, cosQ 0) turns gravity along -y into -x in the child.
  rotateToChild(g, Vector3{{0, -9.80665, 0}}, 0.0, 1.0, 1.0, 0.0);
  EXPECT_EQ(g[0], -9.80665);
  EXPECT_EQ(g[1], 0.0);
  // A twist with cos -1 is a half turn about x, negating y and z.
  rotateToChild(g, Vector3{{1, 2, 3}}, 0.0, -1.0, 0.0, 1.0);
  EXPECT_EQ(g[1], -2.0);
  EXPECT_EQ(g[2], -3.0);
  // Weight 2 * -9.80665 = -19.6133 along y, with the centre at x 0.5, gives the moment 0.5 *
  // -19.6133 = -9.80665 about z.
  gravityWrench(out, Vector3{{0, -9.80665, 0}}, Vector3{{0.5, 0, 0}}, 2.0);
  expectVectorNear(out, SpatialVector{{0, -19.6133, 0, 0, 0, -9.80665}}.values, 1e-12);
}

// X^T (IA - U U^T / D) X and the bias carried across the joint, against dense algebra.
TEST(Spatial, ArticulatedQuantitiesCrossTheJointAsDenseAlgebraSays) {
  const SpatialInertia ia = sampleInertia();
  Matrix6 full;
  denseFromStored(full, ia);
  // D is the axial diagonal; U is column 5 of full.
  const double d = full[5][5];
  const SpatialVector pA = {{0.2, -0.1, 0.3, 0.05, -0.6, 0.4}};
  const double momentum = 1.3;
  for (const Joint& j : joints) {
    Matrix6 x;
    denseX(x, j);
    Matrix6 projected, expected;
    for (int r = 0; r < 6; ++r) {
      for (int c = 0; c < 6; ++c) {
        projected[r][c] = full[r][c] - full[r][5] * full[c][5] / d;
      }
    }
    for (int r = 0; r < 6; ++r) {
      for (int c = 0; c < 6; ++c) {
        expected[r][c] = 0.0;
        for (int k = 0; k < 6; ++k) {
          for (int l = 0; l < 6; ++l) {
            expected[r][c] += x[k][r] * projected[k][l] * x[l][c];
          }
        }
      }
    }
    SpatialInertia out;
    inertiaToParent(out, ia, j.a, j.b, j.twistSin, j.twistCos, j.sinQ, j.cosQ);
    for (int r = 0; r < 6; ++r) {
      // inertiaToParent writes only the stored upper triangle, so only c >= r is compared.
      for (int c = r; c < 6; ++c) {
        EXPECT_NEAR(out[inertiaIndex(r, c)], expected[r][c], 1e-12) << r << "," << c;
      }
    }

    double absorbed[6], expectedBias[6];
    for (int r = 0; r < 6; ++r) {
      // pA plus U (p - pA5) / D: the joint momentum absorbed before the transpose below.
      absorbed[r] = pA[r] + full[r][5] * (momentum - pA[5]) / d;
    }
    for (int r = 0; r < 6; ++r) {
      expectedBias[r] = 0.0;
      for (int c = 0; c < 6; ++c) {
        expectedBias[r] += x[c][r] * absorbed[c];
      }
    }
    SpatialVector bias;
    biasToParent(bias, pA, ia, momentum, j.a, j.b, j.twistSin, j.twistCos, j.sinQ, j.cosQ);
    expectVectorNear(bias, expectedBias, 1e-12);
  }
}

// A body of mass 0.2 centred at x 0.5 behind a joint with unit offset, so U = (0, 0.1, 0, 0, 0,
// 0.066) and the expected entries below are worked by hand.
TEST(Spatial, LightHandAcrossAUnitJoint) {
  SpatialInertia ia;
  addInertiaList(ia, InertiaList{{}, 0}, 0.2, RotationalInertia{{0.01, 0, 0, 0.066, 0, 0.066}},
                 Vector3{{0.5, 0, 0}});
  SpatialInertia out;
  inertiaToParent(out, ia, 1.0, 0.0, 0.0, 1.0, 0.0, 1.0);
  // 0.01 / 0.066 is U1^2 / D with U1 = m cm0 = 0.1: the mass along y that the free joint no longer
  // passes to the parent.
  const double light = 0.2 - 0.01 / 0.066;
  for (int r = 0; r < 6; ++r) {
    for (int c = r; c < 6; ++c) {
      double expected = 0.0;
      if ((r == 1 && c == 1) || (r == 1 && c == 5) || (r == 5 && c == 5)) expected = light;
      if ((r == 0 && c == 0) || (r == 2 && c == 2)) expected = 0.2;
      if (r == 2 && c == 4) expected = -0.3;
      if (r == 3 && c == 3) expected = 0.01;
      if (r == 4 && c == 4) expected = 0.466;
      EXPECT_NEAR(out[inertiaIndex(r, c)], expected, 1e-14) << r << "," << c;
    }
  }
  SpatialVector bias;
  // Zero pA and p = 1 give u = 1 / 0.066 and pa = (0, 0.1 / 0.066, 0, 0, 0, 1); the unit offset
  // then adds a * h1 to the moment about z.
  biasToParent(bias, SpatialVector{}, ia, 1.0, 1.0, 0.0, 0.0, 1.0, 0.0, 1.0);
  expectVectorNear(bias, SpatialVector{{0, 0.1 / 0.066, 0, 0, 0, 1 + 0.1 / 0.066}}.values, 1e-14);
}

// The rate solves U . (vp + rate e5) + pA5 = p, the momentum rate is F5 - (v x* h)5 + torques,
// and the rigid-body momentum is M v.
TEST(Spatial, RateMomentumAndCrossProductMatchTheirDefinitions) {
  const SpatialInertia ia = sampleInertia();
  Matrix6 full;
  denseFromStored(full, ia);
  const SpatialVector pA = {{0.2, -0.1, 0.3, 0.05, -0.6, 0.4}};
  for (const SpatialVector& vp : vectors) {
    double rate;
    // With p = 2.5, adding this rate to vp must make the axial momentum (M v)5 + pA5 equal 2.5.
    jointRateFromMomentum(rate, 2.5, pA, vp, ia);
    SpatialVector v;
    addJointRate(v, vp, rate);
    double mv[6];
    multiply6(mv, full, v.values);
    EXPECT_NEAR(mv[5] + pA[5], 2.5, 1e-12);

    double h[6];
    for (int i = 0; i < 6; ++i) h[i] = mv[i] + pA[i];
    // v x* h = [w x hlin; w x hang + vlin x hlin]
    const double crossZ = (v[3] * h[4] - v[4] * h[3]) + (v[0] * h[1] - v[1] * h[0]);
    const SpatialVector f = {{1, 2, 3, 4, 5, 6}};
    double rateOfMomentum;
    momentumRate(rateOfMomentum, f, 0.25, -100.0, ia, pA, v);
    EXPECT_NEAR(rateOfMomentum, 6.0 - crossZ + 0.25 - 100.0, 1e-12);
  }
  double zeroRate;
  // With zero pA and vp the coupling sum is zero, so the rate is exactly p / D, compared without
  // tolerance.
  jointRateFromMomentum(zeroRate, 3.0, SpatialVector{}, SpatialVector{}, ia);
  EXPECT_EQ(zeroRate, 3.0 / ia[20]);

  const Vector3 cm = {{0.4, -0.2, 0.15}};
  const RotationalInertia j = {{0.5, 0.02, -0.03, 0.6, 0.04, 0.7}};
  Matrix6 m;
  denseRigidInertia(m, 1.7, cm, j);
  SpatialInertia stored;
  rigidBodyInertia(stored, 1.7, j, cm);
  for (const SpatialVector& v : vectors) {
    SpatialVector momentum;
    rigidBodyMomentum(momentum, 1.7, j, cm, v);
    double expected[6];
    multiply6(expected, m, v.values);
    expectVectorNear(momentum, expected, 1e-12);
  }
  for (int r = 0; r < 6; ++r) {
    for (int c = 0; c < 6; ++c) {
      // The stored form must match the dense rigid inertia exactly, the lower triangle read
      // through inertiaIndex's swapped order.
      EXPECT_EQ(stored[inertiaIndex(r, c)], m[r][c]) << r << "," << c;
    }
  }
}

TEST(Spatial, ListsSumInOrderFromTheirStart) {
  const SpatialVector a = {{1, 2, 3, 4, 5, 6}}, b = {{0.5, 0, -1, 0, 2, 1e-17}};
  const VectorList empty = {{}, 0};
  const VectorList two = {{&a, &b}, 2};
  SpatialVector out;
  sumVectorList(out, empty);
  expectVectorNear(out, SpatialVector{}.values, 0.0);
  addVectorList(out, b, empty);
  expectVectorNear(out, b.values, 0.0);
  sumVectorList(out, two);
  // Exact comparison: the sum starts from zero and adds a, then b, in list order.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], (0.0 + a[i]) + b[i]);
  addVectorList(out, a, two);
  // addVectorList starts from own, here a again, then adds the list in order.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], (a[i] + a[i]) + b[i]);
  double axial;
  axialComponent(axial, a);
  EXPECT_EQ(axial, 6.0);

  SpatialInertia own;
  addInertiaList(own, InertiaList{{}, 0}, 2.0, RotationalInertia{{0.01, 0, 0, 0.33, 0, 0.66}},
                 Vector3{{0.5, 0, 0}});
  for (int i = 0; i < 21; ++i) {
    double expected = 0.0;
    // With mass 2 and cm x 0.5: m cm0 = 1 at (1, 5), index 10, -m cm0 = -1 at (2, 4), index 13,
    // and J's diagonal at indices 15, 18 and 20.
    if (i == 0 || i == 6 || i == 11) expected = 2.0;
    if (i == 10) expected = 1.0;
    if (i == 13) expected = -1.0;
    if (i == 15) expected = 0.01;
    if (i == 18) expected = 0.33;
    if (i == 20) expected = 0.66;
    EXPECT_EQ(own[i], expected) << i;
  }
  SpatialInertia summed;
  // The same record twice after the body's own inertia, so each entry is own + own + own.
  const InertiaList list = {{&own, &own}, 2};
  addInertiaList(summed, list, 2.0, RotationalInertia{{0.01, 0, 0, 0.33, 0, 0.66}},
                 Vector3{{0.5, 0, 0}});
  for (int i = 0; i < 21; ++i) EXPECT_EQ(summed[i], 3.0 * own[i]) << i;
}
