#pragma once

// The joint-space mass matrix M(q) of the figure, T = qdot^T M qdot / 2, by the composite-rigid-
// body recursion on the in-plane components, for one figure (V = double) or for figures side by
// side in lanes (lanes.h), every lane with the one-figure bits.

#include "figure_mass_matrix.h"
#include "figure_model.h"
#include "figure_state.h"
#include "figure_tree.h"
#include "planar_dynamics.h"
#include "planar_passes.h"
#include "sine_table.h"

// X^T I X for a rigid inertia I (no joint projected out), X the planar joint transform: the same
// rigid body seen from the parent's frame. I = [[xx, xy, axisX], [xy, yy, axisY],
// [axisX, axisY, axial]] on (vx, vy, wz).
template <typename V>
inline void planarRigidInertiaToParent(PlanarInertiaOf<V>& out, const PlanarInertiaOf<V>& i,
                                       double a, const V& s, const V& c) {
  // Columns 0, 1 and 5 of X, rows 0, 1 and 5; row 5 is (0, 0, 1).
  const V x00 = c, x10 = -s;
  const V x01 = s, x11 = c;
  const V x05 = s * a, x15 = c * a;
  // B = I X
  const V b00 = i.xx * x00 + i.xy * x10;
  const V b01 = i.xx * x01 + i.xy * x11;
  const V b05 = (i.xx * x05 + i.xy * x15) + i.axisX;
  const V b10 = i.xy * x00 + i.yy * x10;
  const V b11 = i.xy * x01 + i.yy * x11;
  const V b15 = (i.xy * x05 + i.yy * x15) + i.axisY;
  const V b55 = (i.axisX * x05 + i.axisY * x15) + i.axial;
  // X^T B (rows 0 and 1 of B enter every entry; row 5 only the axial one)
  out.xx = x00 * b00 + x10 * b10;
  out.xy = x00 * b01 + x10 * b11;
  out.axisX = x00 * b05 + x10 * b15;
  out.yy = x01 * b01 + x11 * b11;
  out.axisY = x01 * b05 + x11 * b15;
  out.axial = (x05 * b05 + x15 * b15) + b55;
}

// M(q) from the bodies' sinQ and cosQ (trigonometryPass). Inward, each body's composite inertia
// Ic = I + sum of its children's X^T Ic X; then M[k][k] = Ic_k,55 and, for each ancestor j of k,
// M[j][k] = M[k][j] = the axial component of Ic_k e5 carried by X^T from body to body up to j.
template <typename V>
inline void massMatrixPass(V m[jointCount][jointCount], const PlanarBodyOf<V> bodies[jointCount],
                           const FigureModel& model) {
  PlanarInertiaOf<V> composite[jointCount];
  PlanarInertiaOf<V> contributed[jointCount];
  forEachInward([&](auto id) {
    constexpr int k = decltype(id)::value;
    const BodyModel& body = model.bodies[k];
    PlanarInertiaOf<V>& ic = composite[k];
    const double mass = body.mass;
    ic.xx = splat<V>(mass);
    ic.xy = splat<V>(0.0);
    ic.axisX = splat<V>(-mass * body.centreOfMass[1]);
    ic.yy = splat<V>(mass);
    ic.axisY = splat<V>(mass * body.centreOfMass[0]);
    ic.axial = splat<V>(body.rotationalInertia[5]);
    forEachChild(id, [&](auto childId) { addInertia(ic, contributed[decltype(childId)::value]); });
    if constexpr (k != Torso) {
      planarRigidInertiaToParent(contributed[k], ic, body.jointOffset, bodies[k].sinQ,
                                 bodies[k].cosQ);
    }
  });
  for (int k = 0; k < jointCount; ++k) {
    for (int j = 0; j < jointCount; ++j) {
      m[k][j] = splat<V>(0.0);
    }
  }
  for (int k = 0; k < jointCount; ++k) {
    // f = Ic_k e5: the momentum of k's subtree per unit rate of joint k, in k's frame.
    V f[3] = {composite[k].axisX, composite[k].axisY, composite[k].axial};
    m[k][k] = f[2];
    for (int j = k; figureTree.parent[j] != treeRoot; j = figureTree.parent[j]) {
      V up[3];
      planarForceToParent(up, f[0], f[1], f[2], model.bodies[j].jointOffset, bodies[j].sinQ,
                          bodies[j].cosQ);
      f[0] = up[0];
      f[1] = up[1];
      f[2] = up[2];
      const int parent = figureTree.parent[j];
      m[parent][k] = f[2];
      m[k][parent] = f[2];
    }
  }
}

// M(q) of one figure, or of the figures in the lanes, with the table trigonometry the evaluation
// uses: q is a FigureState (V = double) or a LaneState<V>.
template <typename V, typename State>
inline void massMatrixOf(V m[jointCount][jointCount], const FigureModel& model,
                         const SineTable& table, const State& q) {
  PlanarBodyOf<V> bodies[jointCount];
  trigonometryPass(bodies, table, q);
  massMatrixPass(m, bodies, model);
}

// M(q) of the figures first .. first + laneCount<V> - 1 of angles, side by side in the lanes of V,
// into m[first] onwards. Returns how many figures that is.
template <typename V>
int massMatrixGroup(double (*m)[jointCount][jointCount], const FigureModel& model,
                    const FigureState angles[], int first) {
  constexpr int lanes = laneCount<V>;
  LaneState<V> q;
  for (int i = 0; i < lanes; ++i) {
    for (int k = 0; k < jointCount; ++k) q[k][i] = angles[first + i][k];
  }
  const SineTable table = *model.sineTable;
  V inLanes[jointCount][jointCount];
  massMatrixOf<V>(inLanes, model, table, q);
  for (int i = 0; i < lanes; ++i) {
    for (int r = 0; r < jointCount; ++r) {
      for (int c = 0; c < jointCount; ++c) m[first + i][r][c] = inLanes[r][c][i];
    }
  }
  return lanes;
}

// The width-4 and width-8 groups, built for AVX2 and AVX-512 in the crowd's lane units (0 where
// they are not built, else the width).
int massMatrixGroupAvx2(double (*m)[jointCount][jointCount], const FigureModel& model,
                        const FigureState angles[], int first);
int massMatrixGroupAvx512(double (*m)[jointCount][jointCount], const FigureModel& model,
                          const FigureState angles[], int first);
