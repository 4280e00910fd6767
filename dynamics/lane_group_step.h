#pragma once

// One tick of a group of neighbouring figures, side by side in the lanes of V. Each instruction
// set's unit (crowd_lanes.cpp, crowd_lanes_avx2.cpp) instantiates it with its own vector type
// only, so no code built for a wider set stands in for the baseline's.

#include "compiler.h"
#include "crowd_grid.h"
#include "figure_model.h"
#include "figure_state.h"
#include "figure_watch.h"
#include "forward_dynamics.h"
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

// One tick of laneCount<V> figures side by side: lane i steps momenta[i] and angles[i] by
// steps[i], with the drives and Torso damping of record records[i] on the crowd grid. Their drives
// are set in the workspace's torques one figure after the other, as the one-figure step sets them,
// so that the torques end as that step leaves them: the last figure's drives and its last PD
// torques. With a watch block, the figures' states after the tick are folded into it, and their
// kinetic energies written where asked, the bits figureEnergy gives. Returns how many figures that
// is.
template <typename V>
int stepLaneGroup(const FigureModel& model, FigureWorkspace& workspace, FigureState momenta[],
                  FigureState angles[], GroupWatch watch, int limbMode, int torsoMode,
                  Scheme scheme, const int records[], const double steps[]) {
  constexpr int lanes = laneCount<V>;
  JointTorques& drives = workspace.torques;
  const SineTable table = *model.sineTable;
  PlanarBodyOf<V> bodies[jointCount];
  LaneTorques<V> torques;
  LaneState<V> p, q;
  V h;
  for (int i = 0; i < lanes; ++i) {
    setFigureDrives(drives, model, limbMode, torsoMode, records[i] / crowdColumns,
                    records[i] % crowdColumns);
    torques.torsoDamping[i] = drives.torsoDamping;
    h[i] = steps[i];
    for (int k = 0; k < jointCount; ++k) {
      torques.driveTorques[k][i] = drives.driveTorques[k];
      p[k][i] = momenta[i][k];
      q[k][i] = angles[i][k];
    }
  }
  advanceTick(
      scheme, p, q,
      [&](const LaneState<V>& pIn, const LaneState<V>& qIn, LaneState<V>& dp, LaneState<V>& dq) {
        evaluateLanes(model, table, bodies, torques, pIn, qIn, dp, dq);
      },
      h);
  for (int i = 0; i < lanes; ++i) {
    for (int k = 0; k < jointCount; ++k) {
      momenta[i][k] = p[k][i];
      angles[i][k] = q[k][i];
    }
  }
  for (int k = 0; k < jointCount; ++k) {
    drives.pdTorques[k] = torques.pdTorques[k][lanes - 1];
  }
  if (watch.block != nullptr) {
    watchFigures<V>(*watch.block, watch.lane, p, q);
    if (watch.kinetic) {
      // T = p . qdot / 2, summed joint by joint from 0 as figureEnergy sums it; the joint rates
      // do not depend on the torques.
      LaneState<V> dp, dq;
      evaluateLanes(model, table, bodies, torques, p, q, dp, dq);
      V sum = splat<V>(0.0);
      for (int k = 0; k < jointCount; ++k) {
        sum += 0.5 * p[k] * dq[k];
      }
      storeLanes(&watch.block->kinetic[watch.lane], sum);
    }
  }
  return lanes;
}
