#pragma once

// Small-motion analysis of one figure about its equilibrium: the rest pose where gravity, the PD
// torques and the drives balance, the 26-dimensional linearization of Hamilton's equations there,
// its modes, and what one tick of the stepping scheme does to each. Also the unforced step used to
// watch the energy. Not for the running program: these allocate and are slow. Each takes the
// figure model and a workspace of the caller's, whose torques hold the figure's drives.

#include <Eigen/Dense>
#include <complex>
#include <vector>

#include "figure_energy.h"
#include "figure_model.h"
#include "figure_state.h"
#include "forward_dynamics.h"
#include "time_integration.h"

// The linearized state: x = [q; p], joint angles first, then the momenta.
constexpr int stateSize = 2 * jointCount;
using StateMatrix = Eigen::Matrix<double, stateSize, stateSize>;
using StateVector = Eigen::Matrix<double, stateSize, 1>;
using ModeVector = Eigen::Matrix<std::complex<double>, stateSize, 1>;

// Central-difference step, in rad for the angles and in momentum units for the momenta. The
// table sine is flat between samples 6.3e-6 rad apart, so the dynamics are piecewise constant
// at that scale; a step 160 times wider keeps the jumps to a few parts in a thousand of a slope.
constexpr double differenceStep = 1e-3;

// The drives of a figure on the given diagonal (row + column, 0..18) under the two modes.
void setDiagonalDrives(JointTorques& torques, int limbMode, int torsoMode, int diagonal);

// dx/dt = [jointRates; momentumRates] at x = [q; p], with the workspace's drives.
void stateRates(const FigureModel& model, FigureWorkspace& workspace, StateVector& rates,
                const StateVector& x);

// The equilibrium for the workspace's drives: zero momenta and angles where every momentum rate
// vanishes, by damped Newton from the start pose with a central-difference Jacobian. Returns the
// largest |rate| left there.
double findEquilibrium(const FigureModel& model, FigureWorkspace& workspace, FigureState& angles,
                       const FigureState& start);

// A = d(dx/dt)/dx at (angles, zero momenta), by central differences of evaluateDerivatives.
void linearize(const FigureModel& model, FigureWorkspace& workspace, StateMatrix& a,
               const FigureState& angles);

// |R(h lambda)|: how much one tick of the real scheme (advanceTwoSteps) scales dy/dt = lambda y,
// the complex y carried as the pair (p[0], q[0]).
double tickAmplification(std::complex<double> lambda, double h = timeStep);

struct FigureMode {
  std::complex<double> lambda;  // 1/s
  ModeVector vector;            // eigenvector of A, [q; p]
  double amplification;         // |R(h lambda)| of one tick
  int joint;                    // JointId whose angle dominates the vector
};

// Every eigenvalue of A with its vector and its amplification over a tick of two steps of h, most
// negative real part first (then by imaginary part).
std::vector<FigureMode> figureModes(const StateMatrix& a, double h = timeStep);

// One tick of the real scheme with the PD and drive torques taken out of the momentum rates: the
// figure under gravity alone. The workspace's drives are switched off first.
void stepWithoutTorques(const FigureModel& model, FigureWorkspace& workspace, FigureState& p,
                        FigureState& q, double h = timeStep);

// World (base-frame) x-y of each body's joint and of its far end (x = 1 of its frame).
struct BodyPlacement {
  double jointX, jointY, endX, endY;
};
void placeBodies(const FigureModel& model, BodyPlacement placements[jointCount],
                 const FigureState& q);
