#pragma once

// A step implicit in the PD torques, for one figure or for figures side by side in lanes (every
// lane with the one-figure bits): the stiff joint springs and dampers are taken at the end of the
// step, everything else (gravity, the velocity term, the drives, a push) at its start. Two such
// steps are a tick of the scheme `implicit` (time_integration.h).
//
// With M = M(q) frozen over the step, F the momentum rate without the PD torques, K and D the
// joints' stiffness and damping:
//   p' = p + h (F + K (target - q') - D qdot'),  q' = q + h qdot',  p' = M qdot'.
// Putting q' and p' into the last gives one symmetric positive definite solve for the new rates,
//   (M + h D + h^2 K) qdot' = p + h (F + K (target - q)),
// then q' and p' from the first two. On a joint spring alone (M, K, D constants) this is implicit
// Euler, stable at any h.

#include <cmath>

#include "body_point.h"
#include "figure_model.h"
#include "figure_state.h"
#include "lanes.h"
#include "mass_matrix.h"
#include "planar_passes.h"

// A = L L^T in place, for A symmetric positive definite: L in the lower triangle and the diagonal.
// Each lane is factored with the one-figure arithmetic, std::sqrt correctly rounded.
template <typename V>
inline void choleskyFactor(V a[jointCount][jointCount]) {
  for (int j = 0; j < jointCount; ++j) {
    V d = a[j][j];
    for (int k = 0; k < j; ++k) d = d - a[j][k] * a[j][k];
    const V ljj = eachLane(d, [](double x) { return std::sqrt(x); });
    a[j][j] = ljj;
    for (int i = j + 1; i < jointCount; ++i) {
      V s = a[i][j];
      for (int k = 0; k < j; ++k) s = s - a[i][k] * a[j][k];
      a[i][j] = s / ljj;
    }
  }
}

// x = (L L^T)^-1 b, L from choleskyFactor: forward through L, back through L^T.
template <typename V, typename State>
inline void choleskySolve(State& x, const V l[jointCount][jointCount], const State& b) {
  State y;
  for (int i = 0; i < jointCount; ++i) {
    V s = b[i];
    for (int k = 0; k < i; ++k) s = s - l[i][k] * y[k];
    y[i] = s / l[i][i];
  }
  for (int i = jointCount - 1; i >= 0; --i) {
    V s = y[i];
    for (int k = i + 1; k < jointCount; ++k) s = s - l[k][i] * x[k];
    x[i] = s / l[i][i];
  }
}

// The step's update from the evaluation at its start: momentumRates and pdTorques as the
// evaluation left them (F = momentumRates - pdTorques), m = M(q), overwritten by its factor.
template <typename V, typename State, typename H>
inline void implicitPdUpdate(State& p, State& q, V m[jointCount][jointCount],
                             const State& momentumRates, const State& pdTorques,
                             const FigureModel& model, const V& torsoDamping, H h) {
  State others, rhs, rates;
  for (int k = 0; k < jointCount; ++k) {
    const JointParameters& joint = model.joints[k];
    const V damping = k == Torso ? torsoDamping : splat<V>(joint.damping);
    others[k] = momentumRates[k] - pdTorques[k];
    // (M + h D + h^2 K) and p + h (F + K (target - q))
    m[k][k] = m[k][k] + (h * damping + (h * h) * joint.stiffness);
    rhs[k] = p[k] + h * (others[k] + joint.stiffness * (joint.targetAngle - q[k]));
  }
  choleskyFactor(m);
  choleskySolve(rates, m, rhs);
  for (int k = 0; k < jointCount; ++k) {
    const JointParameters& joint = model.joints[k];
    const V damping = k == Torso ? torsoDamping : splat<V>(joint.damping);
    q[k] = q[k] + h * rates[k];
    p[k] = p[k] +
           h * ((others[k] + joint.stiffness * (joint.targetAngle - q[k])) - damping * rates[k]);
  }
}

// momentumRates += J^T F of each pushed lane (lane_group_step.h, whose crowd tick includes this).
template <typename V>
void addLanePushes(LaneState<V>& momentumRates, const PlanarBodyOf<V> bodies[jointCount],
                   const FigureModel& model, const AppliedForce pushes[laneCount<V>]);

// One such step of the figures in the lanes, each with its drives and Torso damping in torques
// and its push, if any, in pushes (null: none), each by its own h.
template <typename V>
inline void implicitPdStepLanes(const FigureModel& model, const SineTable& table,
                                PlanarBodyOf<V> bodies[jointCount], LaneTorques<V>& torques,
                                const AppliedForce* pushes, LaneState<V>& p, LaneState<V>& q,
                                const V& h) {
  LaneState<V> dp, dq;
  evaluatePlanar(model, table, bodies, torques, p, q, dp, dq);
  if (pushes != nullptr) addLanePushes(dp, bodies, model, pushes);
  V m[jointCount][jointCount];
  massMatrixPass(m, bodies, model);
  implicitPdUpdate(p, q, m, dp, torques.pdTorques, model, torques.torsoDamping, h);
}

struct FigureWorkspace;

// One such step of one figure by h, with the drives, Torso damping and push of the workspace.
void implicitPdStep(const FigureModel& model, FigureWorkspace& workspace, FigureState& p,
                    FigureState& q, double h);
