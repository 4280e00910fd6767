// The small-motion analysis as a library: the equilibrium, the linearization there, what a tick
// of each scheme does to a linear system, and the unforced step, against the real dynamics and
// against schemes whose stability functions are known in closed form.
#include "figure_modes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "crowd.h"
#include "dense_oracle.h"
#include "figure_step.h"

namespace {

const FigureModel& model = builtModel();

// The figure at row 0, column 0 (diagonal 0, modes 0) at its equilibrium, and A there.
struct Equilibrium {
  FigureWorkspace workspace;
  FigureState angles;
  double residual;
  StateMatrix a;
};

Equilibrium& equilibrium() {
  static Equilibrium* made = [] {
    auto* e = new Equilibrium{};
    setDiagonalDrives(e->workspace.torques, model, 0, 0, 0);
    FigureState start;
    startingPose(start);
    e->residual = findEquilibrium(model, e->workspace, e->angles, start);
    linearize(model, e->workspace, e->a, e->angles);
    return e;
  }();
  setDiagonalDrives(made->workspace.torques, model, 0, 0, 0);
  return *made;
}

double maxAbs(const FigureState& s) {
  double m = 0.0;
  for (int k = 0; k < jointCount; ++k) m = std::max(m, std::fabs(s[k]));
  return m;
}

// The residual is what the real dynamics leave at rest there: no more than the sine table's own
// graininess (a step of 6.3e-6 rad in the Torso moves its gravity moment of about 200 by 1e-3).
TEST(FigureModes, TheEquilibriumIsOneOfTheRealDynamics) {
  Equilibrium& e = equilibrium();
  FigureState p = {}, dp, dq;
  evaluateDerivatives(model, e.workspace, p, e.angles, dp, dq);
  const double residual = std::max(maxAbs(dp), maxAbs(dq));
  EXPECT_LT(residual, 1e-3);
  EXPECT_EQ(e.residual, residual);
}

// A dx reproduces what the real dynamics do to a small departure from the equilibrium, along
// each joint's angle and momentum and along mixed directions.
TEST(FigureModes, LinearizationReproducesTheDynamicsNearTheEquilibrium) {
  Equilibrium& e = equilibrium();
  StateVector x = StateVector::Zero();
  for (int k = 0; k < jointCount; ++k) x[k] = e.angles[k];
  StateVector rest;
  stateRates(model, e.workspace, rest, x);

  std::vector<StateVector> departures;
  for (int j = 0; j < stateSize; j += 5) {
    departures.push_back(StateVector::Unit(j) * 2e-3);
  }
  for (int seed = 1; seed <= 4; ++seed) {
    StateVector d;
    for (int j = 0; j < stateSize; ++j) d[j] = 1e-3 * std::sin(7.3 * seed + 2.9 * j);
    departures.push_back(d);
  }
  for (const StateVector& d : departures) {
    StateVector moved;
    stateRates(model, e.workspace, moved, x + d);
    const StateVector actual = moved - rest;
    const StateVector predicted = e.a * d;
    EXPECT_LT((actual - predicted).norm(), 0.02 * actual.norm())
        << "actual " << actual.transpose() << "\npredicted " << predicted.transpose();
  }
}

// A tick is two steps: the known one-step polynomials, squared.
TEST(FigureModes, TickFactorsAreTheSchemesStabilityFunctionsOverTwoSteps) {
  using C = std::complex<double>;
  const auto rk4 = [](C z) {
    return 1.0 + z + z * z / 2.0 + z * z * z / 6.0 + z * z * z * z / 24.0;
  };
  const auto heun = [](C z) { return 1.0 + z + z * z / 2.0; };
  for (const C z : {C(-0.5, 0.0), C(-1.2, 0.7), C(0.1, -2.0), C(-2.5, 0.0)}) {
    EXPECT_LT(std::abs(tickFactor(Scheme::Rk4, z) - rk4(z) * rk4(z)), 1e-12) << z;
    EXPECT_LT(std::abs(tickFactor(Scheme::Heun, z) - heun(z) * heun(z)), 1e-12) << z;
  }
}

// For dx/dt = -100 x every step of h multiplies by the scheme's one-step factor at z = -100 h,
// whose bound on the real axis is known: |1 + z + z^2/2| <= 1 to z = -2 (Heun), Euler's likewise
// to -2, classic Runge-Kutta's to -2.785293563405282.
TEST(FigureModes, TheLargestStableStepOfAPureDecayIsTheSchemesBound) {
  const StateMatrix a = -100.0 * StateMatrix::Identity();
  const PdGains noGains = {};  // the decay is all "the rest": no PD part to take implicitly
  EXPECT_NEAR(largestStableStep(a, noGains, Scheme::Heun), 0.02, 1e-8);
  EXPECT_NEAR(largestStableStep(a, noGains, Scheme::SemiImplicitEuler), 0.02, 1e-8);
  EXPECT_NEAR(largestStableStep(a, noGains, Scheme::Rk4), 0.02785293563405282, 1e-8);
  // A slower decay is stable past the grid's end.
  EXPECT_EQ(largestStableStep(-StateMatrix::Identity(), noGains, Scheme::Heun), 0.1);
}

// With the PD and drive torques off the figure no longer holds its equilibrium: released at rest
// it falls, trading height for motion, while the real step would keep it where it is.
TEST(FigureModes, WithoutTorquesTheFigureFallsFromItsEquilibrium) {
  Equilibrium& e = equilibrium();
  double kinetic0 = 0.0, potential0 = 0.0, kinetic = 0.0, potential = 0.0;
  FigureState held = {}, heldQ = e.angles;
  stepFigure(model, e.workspace, held, heldQ, 0, 0, 0, 0, Scheme::Demo, 0.0105);
  figureEnergy(model, e.workspace, kinetic, potential, held, heldQ);
  EXPECT_LT(kinetic, 1e-6);

  FigureState p = {}, q = e.angles;
  figureEnergy(model, e.workspace, kinetic0, potential0, p, q);
  for (int tick = 0; tick < 5; ++tick)
    stepWithoutTorques(model, e.workspace, p, q, Scheme::Demo, 0.0105);
  figureEnergy(model, e.workspace, kinetic, potential, p, q);
  EXPECT_GT(kinetic, 0.1);
  EXPECT_LT(potential, potential0 - 0.1);
}

}  // namespace
