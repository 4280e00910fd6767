#pragma once

// Small-motion analysis of one figure about its equilibrium: the rest pose where gravity, the PD
// torques and the drives balance, the 26-dimensional linearization of Hamilton's equations there,
// its modes, what one tick of a stepping scheme does to each and the largest step at which none
// grows. Also the unforced step used to watch the energy. Not for the running program: these
// allocate and are slow. Each takes the figure model and a workspace of the caller's, whose torques
// hold the figure's drives.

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
void setDiagonalDrives(JointTorques& torques, const FigureModel& model, int limbMode, int torsoMode,
                       int diagonal);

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

// The joints' PD gains, which the implicit scheme takes at the end of each step: stiffness K and
// damping D (the Torso's from the drives).
struct PdGains {
  double stiffness[jointCount];
  double damping[jointCount];
};
void figurePdGains(PdGains& gains, const FigureModel& model, const JointTorques& torques);

// R(z), the scheme's stability function: what one tick of the real scheme (advanceTick, with
// h = 1 and lambda = z) does to dy/dt = lambda y, the complex y carried as the pair (p[0], p[1])
// and again as (q[0], q[1]); the two agree, since the equation couples no angle with a momentum.
std::complex<double> tickFactor(Scheme scheme, std::complex<double> z);

// T = what one tick of the real scheme does to dx/dt = A x, x = [q; p]: column j is the tick of
// the j-th unit vector. The implicit scheme splits A x into the PD torques of the gains and the
// rest, with M^-1 = A_qp (the angles' rates are M^-1 p about a pose at rest).
void tickMatrix(StateMatrix& t, Scheme scheme, const StateMatrix& a, const PdGains& gains,
                double h);

// The largest |eigenvalue| of T.
double spectralRadius(const StateMatrix& t);

struct FigureMode {
  std::complex<double> lambda;  // 1/s
  ModeVector vector;            // eigenvector of A, [q; p]
  double amplification;         // how much one tick scales the mode
  int joint;                    // JointId whose angle dominates the vector
};

// Every eigenvalue of A with its vector and its amplification over a tick of two steps of h, most
// negative real part first (then by imaginary part). The amplification is |R(h lambda)| where the
// scheme's entry says so (a Runge-Kutta scheme); for a scheme that treats p and q apart it is |mu|
// for the eigenvalue mu of the tick matrix whose eigenvector lies closest to the mode's.
std::vector<FigureMode> figureModes(const StateMatrix& a, const PdGains& gains, Scheme scheme,
                                    double h);

// The largest step h below which no mode grows: every step up to it keeps the spectral radius of
// the tick matrix at most 1 (to 1e-9). Found on a grid of 1e-4 s up to 0.1 s, then by bisection to
// 1e-9 s; 0 when even the smallest steps let a mode grow (an undamped mode under a scheme that
// gains energy), and 0.1 when none up to 0.1 does.
double largestStableStep(const StateMatrix& a, const PdGains& gains, Scheme scheme);

// One tick of the scheme with the PD and drive torques taken out of the momentum rates: the
// figure under gravity alone. The workspace's drives are switched off first.
void stepWithoutTorques(const FigureModel& model, FigureWorkspace& workspace, FigureState& p,
                        FigureState& q, Scheme scheme, double h);

// World (base-frame) x-y of each body's joint and of its far end (x = 1 of its frame).
struct BodyPlacement {
  double jointX, jointY, endX, endY;
};
void placeBodies(const FigureModel& model, BodyPlacement placements[jointCount],
                 const FigureState& q);
