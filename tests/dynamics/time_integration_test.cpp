#include "time_integration.h"

#include <gtest/gtest.h>

#include <complex>
#include <cstring>

#include "dense_oracle.h"
#include "figure_step.h"
#include "forward_dynamics.h"
#include "joint_drives.h"

namespace {

using Complex = std::complex<double>;

// Each scheme's factor on dy/dt = lambda y over one tick of two steps, z = h lambda, derived by
// hand: Heun's step is 1 + z + z^2/2; the demo's second step takes y1 + (h/2)(lambda y1 +
// lambda y*) with y* = (1 + z) y0 the first step's predicted state; a Runge-Kutta step of order 4
// is the Taylor series to z^4; semi-implicit Euler on an equation that does not couple p and q is
// explicit Euler, 1 + z, in either.
struct SchemeCase {
  Scheme scheme;
  const char* name;
  int evaluations;
  Complex (*factor)(Complex z);
};

const SchemeCase schemes[] = {
    {Scheme::Demo, "demo", 3,
     [](Complex z) { return 1.0 + 2.0 * z + 1.5 * z * z + 0.25 * z * z * z; }},
    {Scheme::Heun, "heun", 4,
     [](Complex z) {
       const Complex step = 1.0 + z + z * z / 2.0;
       return step * step;
     }},
    {Scheme::SemiImplicitEuler, "semi-implicit-euler", 4,
     [](Complex z) { return (1.0 + z) * (1.0 + z); }},
    {Scheme::Rk4, "rk4", 8,
     [](Complex z) {
       const Complex step = 1.0 + z + z * z / 2.0 + z * z * z / 6.0 + z * z * z * z / 24.0;
       return step * step;
     }},
};

int evaluations = 0;

// One tick of the scheme on d(y)/dt = lambda y, the complex y carried as (p[0], p[1]) and again
// as (q[2], q[3]); both results, with the count of evaluations.
void tickOfLinear(Complex& fromP, Complex& fromQ, Scheme scheme, Complex lambda, double h) {
  FigureState p = {}, q = {};
  p[0] = 1.0;
  q[2] = 1.0;
  evaluations = 0;
  advanceTick(
      scheme, p, q,
      [lambda](const FigureState& pIn, const FigureState& qIn, FigureState& dp, FigureState& dq) {
        ++evaluations;
        dp = FigureState{};
        dq = FigureState{};
        const Complex yp = lambda * Complex(pIn[0], pIn[1]);
        const Complex yq = lambda * Complex(qIn[2], qIn[3]);
        dp[0] = yp.real();
        dp[1] = yp.imag();
        dq[2] = yq.real();
        dq[3] = yq.imag();
      },
      h);
  fromP = {p[0], p[1]};
  fromQ = {q[2], q[3]};
}

}  // namespace

// Through the very template the steppers run, each scheme's tick multiplies dy/dt = lambda y by
// its stability function, for decaying, oscillating and growing y, with its count of evaluations.
// For the demo at lambda = -3 that is 0.93848056103125.
TEST(TimeIntegration, EachSchemesTickIsItsStabilityFunction) {
  const Complex lambdas[] = {-3.0, {-40.0, 25.0}, {0.0, 150.0}, 7.0, {-239.0, 0.0}};
  for (const SchemeCase& s : schemes) {
    EXPECT_STREQ(schemeNames[static_cast<int>(s.scheme)], s.name);
    for (const Complex lambda : lambdas) {
      Complex fromP, fromQ;
      tickOfLinear(fromP, fromQ, s.scheme, lambda, 0.0105);
      const Complex expected = s.factor(0.0105 * lambda);
      EXPECT_LT(std::abs(fromP - expected), 1e-14 * (1.0 + std::abs(expected)))
          << s.name << " lambda " << lambda << ": " << fromP << " against " << expected;
      EXPECT_LT(std::abs(fromQ - expected), 1e-14 * (1.0 + std::abs(expected)))
          << s.name << " lambda " << lambda;
      EXPECT_EQ(evaluations, s.evaluations) << s.name;
      EXPECT_EQ(evaluationsPerTick[static_cast<int>(s.scheme)], s.evaluations) << s.name;
    }
  }
  Complex demo, unused;
  tickOfLinear(demo, unused, Scheme::Demo, -3.0, 0.0105);
  EXPECT_NEAR(demo.real(), 0.93848056103125, 1e-15);
}

// Semi-implicit Euler moves q with the new momenta: on the oscillator qdot = p, pdot = -w^2 q a
// step is [[1 - (hw)^2, h], [-h w^2, 1]] on (q, p), whose determinant is 1, so a tick keeps the
// area of phase space, which no other scheme here does. With the old momenta (explicit Euler)
// the determinant would be (1 + (hw)^2)^2.
TEST(TimeIntegration, SemiImplicitEulerKeepsPhaseSpaceAreaOnAnOscillator) {
  const double w = 40.0, h = 0.0105;
  for (const SchemeCase& s : schemes) {
    // The tick's matrix on (q, p), one column per starting vector.
    double m[2][2];
    for (int column = 0; column < 2; ++column) {
      FigureState p = {}, q = {};
      (column == 0 ? q : p)[5] = 1.0;
      advanceTick(
          s.scheme, p, q,
          [w](const FigureState& pIn, const FigureState& qIn, FigureState& dp, FigureState& dq) {
            dp = FigureState{};
            dq = FigureState{};
            dq[5] = pIn[5];
            dp[5] = -w * w * qIn[5];
          },
          h);
      m[0][column] = q[5];
      m[1][column] = p[5];
    }
    const double determinant = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    if (s.scheme == Scheme::SemiImplicitEuler) {
      EXPECT_NEAR(determinant, 1.0, 1e-14);
      // The first step's q is q0 + h p1 with p1 = p0 - h w^2 q0: from (1, 0), 1 - (hw)^2.
      const double hw2 = h * h * w * w;
      EXPECT_NEAR(m[0][0], (1.0 - hw2) * (1.0 - hw2) - hw2, 1e-14);
    } else {
      EXPECT_GT(std::abs(determinant - 1.0), 1e-6) << s.name;
    }
  }
}

// Constant rates c: every scheme is consistent, so one tick adds 2 h c, whatever its weights.
TEST(TimeIntegration, ConstantRatesAdvanceTwoStepsInEveryScheme) {
  for (const SchemeCase& s : schemes) {
    FigureState p = {}, q = {};
    advanceTick(
        s.scheme, p, q,
        [](const FigureState&, const FigureState&, FigureState& dp, FigureState& dq) {
          for (int k = 0; k < jointCount; ++k) {
            dp[k] = k - 6.0;
            dq[k] = 0.5 * k;
          }
        },
        0.0105);
    for (int k = 0; k < jointCount; ++k) {
      EXPECT_NEAR(p[k], 2 * 0.0105 * (k - 6.0), 1e-15) << s.name;
      EXPECT_NEAR(q[k], 2 * 0.0105 * 0.5 * k, 1e-15) << s.name;
    }
  }
}

// The demo's three evaluations: the first sees the records; the second the predicted state, which
// never reaches the records; the third the records after the first update. With the first slope
// in place of the predicted state's in the second step the factor would differ at z^2.
TEST(TimeIntegration, TheDemoSchemeReusesThePredictedSlope) {
  FigureState seenP[3] = {};
  int seen = 0;
  const double lambda = -3.0, z = 0.0105 * lambda;
  FigureState p, q;
  for (int k = 0; k < jointCount; ++k) {
    p[k] = 1.0;
    q[k] = k - 4.0;
  }
  const FigureState p0 = p;
  advanceTick(
      Scheme::Demo, p, q,
      [&](const FigureState& pIn, const FigureState& qIn, FigureState& dp, FigureState& dq) {
        if (seen < 3) seenP[seen] = pIn;
        ++seen;
        for (int k = 0; k < jointCount; ++k) {
          dp[k] = lambda * pIn[k];
          dq[k] = lambda * qIn[k];
        }
      },
      0.0105);
  for (int k = 0; k < jointCount; ++k) {
    EXPECT_EQ(seenP[0][k], p0[k]);
    EXPECT_NEAR(seenP[1][k], 1.0 + z, 1e-15);
    EXPECT_NEAR(seenP[2][k], 1.0 + z + 0.5 * z * z, 1e-15);
  }
}

// stepFigure is the scheme over the real dynamics of the model it is given, with the figure's own
// drives from that model.
TEST(TimeIntegration, StepFigureSetsTheModelsDrivesThenAdvances) {
  static FigureWorkspace expected, stepped;
  for (const SchemeCase& s : schemes) {
    for (const FigureModel* model : {&builtModel(), &labModel()}) {
      FigureState p = {}, q = {};
      q[Torso] = -1.57;
      q[RightHand] = 0.3;
      FigureState expectedP = p, expectedQ = q;
      setFigureDrives(expected.torques, *model, 1, -1, 2, 3);
      advanceTick(
          s.scheme, expectedP, expectedQ,
          [&](const FigureState& pIn, const FigureState& qIn, FigureState& dp, FigureState& dq) {
            evaluateDerivatives(*model, expected, pIn, qIn, dp, dq);
          },
          0.007);
      stepFigure(*model, stepped, p, q, 1, -1, 2, 3, s.scheme, 0.007);
      EXPECT_EQ(std::memcmp(&stepped.torques, &expected.torques, sizeof(JointTorques)), 0);
      EXPECT_EQ(std::memcmp(&p, &expectedP, sizeof p), 0) << s.name;
      EXPECT_EQ(std::memcmp(&q, &expectedQ, sizeof q), 0) << s.name;
    }
  }
  // The demo's figure at row 2, column 3 under torso mode -1.
  setFigureDrives(stepped.torques, builtModel(), 1, -1, 2, 3);
  EXPECT_EQ(stepped.torques.torsoDamping, 8.0);
  EXPECT_EQ(stepped.torques.driveTorques[Torso], -100.0);
}

// Every scheme by its name, and no other name.
TEST(TimeIntegration, SchemesAreFoundByName) {
  for (const SchemeCase& s : schemes) {
    Scheme found = Scheme::Demo;
    EXPECT_TRUE(findScheme(found, s.name));
    EXPECT_EQ(found, s.scheme);
  }
  Scheme untouched = Scheme::Rk4;
  for (const char* name : {"", "RK4", "euler", "semi-implicit-euler ", "heun2"}) {
    EXPECT_FALSE(findScheme(untouched, name)) << name;
  }
  EXPECT_EQ(untouched, Scheme::Rk4);
}
