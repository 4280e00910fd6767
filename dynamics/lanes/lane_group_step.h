#pragma once

// One tick of a group of neighbouring figures, side by side in the lanes of V. Each instruction
// set's unit (crowd_lanes.cpp, crowd_lanes_avx2.cpp) instantiates it with its own vector type
// only, so no code built for a wider set stands in for the baseline's.

#include "body_point.h"
#include "compiler.h"
#include "crowd_grid.h"
#include "crowd_lanes.h"
#include "figure_model.h"
#include "figure_state.h"
#include "figure_watch.h"
#include "forward_dynamics.h"
#include "implicit_pd.h"
#include "joint_drives.h"
#include "lanes.h"
#include "planar_passes.h"
#include "time_integration.h"

// Hamilton's equations of the figures in the lanes (planar_passes.h), out of line: one copy for
// all the evaluations of every scheme.
template <typename V>
PAPERCROWD_NEVER_INLINE void evaluateLanes(const FigureModel& model, const SineTable& table,
                                           PlanarBodyOf<V> bodies[jointCount],
                                           LaneTorques<V>& torques, const LaneState<V>& p,
                                           const LaneState<V>& q, LaneState<V>& momentumRates,
                                           LaneState<V>& jointRates) {
  evaluatePlanar(model, table, bodies, torques, p, q, momentumRates, jointRates);
}

// momentumRates += J^T F in each lane whose figure is pushed, lane by lane with the one-figure
// arithmetic (addPushTorques); the other lanes keep their bits.
template <typename V>
void addLanePushes(LaneState<V>& momentumRates, const PlanarBodyOf<V> bodies[jointCount],
                   const FigureModel& model, const AppliedForce pushes[laneCount<V>]) {
  for (int i = 0; i < laneCount<V>; ++i) {
    if (!pushes[i].applied) continue;
    double sinQ[jointCount], cosQ[jointCount];
    FigureState rates;
    for (int k = 0; k < jointCount; ++k) {
      sinQ[k] = bodies[k].sinQ[i];
      cosQ[k] = bodies[k].cosQ[i];
      rates[k] = momentumRates[k][i];
    }
    addPushTorques(rates, model, sinQ, cosQ, pushes[i]);
    for (int k = 0; k < jointCount; ++k) {
      momentumRates[k][i] = rates[k];
    }
  }
}

// T = p . qdot / 2 of the figures in the lanes, summed joint by joint from 0 as figureEnergy sums
// it; the joint rates do not depend on the torques.
template <typename V>
V laneKineticEnergy(const LaneState<V>& momenta, const LaneState<V>& jointRates) {
  V sum = splat<V>(0.0);
  for (int k = 0; k < jointCount; ++k) {
    sum += 0.5 * momenta[k] * jointRates[k];
  }
  return sum;
}

// Hamilton's equations of the figures in the lanes with their pushes, as a scheme evaluates them;
// with startKinetic, the first evaluation (every scheme's is at the state the tick starts from)
// also writes the figures' kinetic energies there. implicitUpdate finishes a step implicit in the
// PD torques from what the last call left: the bodies' trigonometry for M(q), the PD torques.
// One type for every use, so that each scheme's tick is built once per width.
template <typename V>
struct LaneEvaluation {
  const FigureModel& model;
  const SineTable& table;
  PlanarBodyOf<V>* bodies;
  LaneTorques<V>& torques;
  const AppliedForce* pushes;
  bool pushed;
  double* startKinetic;  // null: nothing written

  void operator()(const LaneState<V>& p, const LaneState<V>& q, LaneState<V>& momentumRates,
                  LaneState<V>& jointRates) {
    evaluateLanes(model, table, bodies, torques, p, q, momentumRates, jointRates);
    if (pushed) addLanePushes(momentumRates, bodies, model, pushes);
    if (startKinetic != nullptr) {
      storeLanes(startKinetic, laneKineticEnergy(p, jointRates));
      startKinetic = nullptr;
    }
  }
  // Kept once per width, as the evaluation is, not once per step of every scheme's tick.
  PAPERCROWD_NEVER_INLINE PAPERCROWD_SMALL_ON_THE_PAGE void implicitUpdate(
      LaneState<V>& p, LaneState<V>& q, const LaneState<V>& momentumRates, const V& h) {
    V m[jointCount][jointCount];
    massMatrixPass(m, bodies, model);
    implicitPdUpdate(p, q, m, momentumRates, torques.pdTorques, model, torques.torsoDamping, h);
  }
};

// One tick of the figures first .. first + laneCount<V> - 1 of the range, side by side. Their
// drives are set in the workspace's torques one figure after the other, as the one-figure step
// sets them, so that the torques end as that step leaves them: the last figure's drives and its
// last PD torques. With the range's watch, their states after the tick are folded into it, and
// their kinetic energies written where asked, the bits figureEnergy gives. The range's forces push
// their figures at every evaluation. Returns how many figures that is.
template <typename V>
int stepLaneGroup(const FigureModel& model, FigureWorkspace& workspace, FigureState momenta[],
                  FigureState angles[], const FigureRange& range, int first) {
  constexpr int lanes = laneCount<V>;
  JointTorques& drives = workspace.torques;
  const SineTable table = *model.sineTable;
  PlanarBodyOf<V> bodies[jointCount];
  LaneTorques<V> torques;
  LaneState<V> p, q;
  // The range's fields in locals, which the calls below cannot change.
  const int limbMode = range.limbMode, torsoMode = range.torsoMode;
  const int* const records = range.records;
  const double* const steps = range.steps;
  V h = splat<V>(range.step);
  if (steps != nullptr) {
    for (int i = 0; i < lanes; ++i) h[i] = steps[first + i];
  }
  AppliedForce pushes[lanes] = {};
  bool pushed = false;
  if (range.forces != nullptr) {
    for (int i = 0; i < lanes; ++i) {
      pushes[i] = range.forces[first + i];
      pushed = pushed || pushes[i].applied;
    }
  }
  for (int i = 0; i < lanes; ++i) {
    const int figure = first + i;
    setFigureDrives(drives, model, limbMode, torsoMode, records[figure] / crowdColumns,
                    records[figure] % crowdColumns);
    torques.torsoDamping[i] = drives.torsoDamping;
    for (int k = 0; k < jointCount; ++k) {
      torques.driveTorques[k][i] = drives.driveTorques[k];
      p[k][i] = momenta[figure][k];
      q[k][i] = angles[figure][k];
    }
  }
  double* const startKinetic = range.watch != nullptr && range.kineticAtStart
                                   ? &range.watch[first / watchLanes].kinetic[first % watchLanes]
                                   : nullptr;
  LaneEvaluation<V> evaluate{model, table, bodies, torques, pushes, pushed, startKinetic};
  advanceTick(range.scheme, p, q, evaluate, h);
  for (int i = 0; i < lanes; ++i) {
    for (int k = 0; k < jointCount; ++k) {
      momenta[first + i][k] = p[k][i];
      angles[first + i][k] = q[k][i];
    }
  }
  for (int k = 0; k < jointCount; ++k) {
    drives.pdTorques[k] = torques.pdTorques[k][lanes - 1];
  }
  if (range.watch != nullptr) {
    WatchBlock& block = range.watch[first / watchLanes];
    const int lane = first % watchLanes;
    watchFigures<V>(block, lane, p, q);
    if (range.kinetic) {
      LaneState<V> dp, dq;
      evaluateLanes(model, table, bodies, torques, p, q, dp, dq);
      storeLanes(&block.kinetic[lane], laneKineticEnergy(p, dq));
    }
  }
  return lanes;
}
