#pragma once

#include "figure_model.h"
#include "figure_tree.h"
#include "lanes.h"

// The planar path works on the in-plane components of the spatial quantities: motion (vx, vy, wz),
// force (fx, fy, nz). For a planar model every other component is exactly zero.

// The six entries of a planar body's 6 x 6 inertia that are not exact zeros: the linear block and
// the joint-axis column U = IA e5 = (axisX, axisY, axial), whose last entry is D. For one rigid
// body about its joint: xx = yy = m, xy = 0, axisX = -m cy, axisY = m cx, axial = Izz. In the
// general path's 6 x 6 they are the entries (0,0) (0,1) (1,1) (0,5) (1,5) (5,5).
// V is double for one figure, or a vector of doubles for figures side by side (lanes.h).
template <typename V>
struct PlanarInertiaOf {
  V xx, xy, yy;    // linear momentum along x, y per unit linear velocity along x, y
  V axisX, axisY;  // linear momentum along x, y per unit turning rate about the joint axis
  V axial;         // moment of inertia about the joint axis
};
using PlanarInertia = PlanarInertiaOf<double>;

// One body's records in the planar passes, all in the body's own frame.
template <typename V>
struct PlanarBodyOf {
  V sinQ, cosQ;                // of the joint angle, from the sine table
  V velocity[3];               // v: (vx, vy, wz)
  V gravity[2];                // gravity acceleration
  PlanarInertiaOf<V> inertia;  // IA: the body with everything beyond it, joints free
  V bias[3];                   // pA: momentum carried beyond what IA v accounts for
  V gravityWrench[3];          // F: the weight of the whole subtree, moment about the joint
  PlanarInertiaOf<V> contributedInertia;  // X^T (IA - U U^T / D) X, in the parent's frame
  V contributedBias[3];                   // X^T (pA + U (p - pA5) / D), in the parent's frame
  V contributedGravity[3];                // X^T F, in the parent's frame
};
using PlanarBody = PlanarBodyOf<double>;

// Outward velocity pass, parents first: vp = X v_parent carries the parent's velocity into the
// body's frame, then v = vp + rate e5 with rate = jointRate(k, vp). Reads every body's sinQ and
// cosQ, writes its velocity.
template <typename V, typename JointRate>
void planarVelocityPass(PlanarBodyOf<V> bodies[jointCount], const FigureModel& model,
                        JointRate jointRate) {
  forEachOutward([&](auto body) {
    constexpr int k = decltype(body)::value;
    constexpr int parent = figureTree.parent[k];
    PlanarBodyOf<V>& b = bodies[k];
    V v0, v1, v5;
    if constexpr (parent == treeRoot) {
      v0 = splat<V>(model.baseVelocity[0]);
      v1 = splat<V>(model.baseVelocity[1]);
      v5 = splat<V>(model.baseVelocity[5]);
    } else {
      v0 = bodies[parent].velocity[0];
      v1 = bodies[parent].velocity[1];
      v5 = bodies[parent].velocity[2];
    }
    // The velocity of the body's origin, a along the parent's x: v + w x (a, 0), turned by -q.
    const V u1 = v1 + v5 * model.bodies[k].jointOffset;
    const V vp[3] = {b.cosQ * v0 + b.sinQ * u1, -b.sinQ * v0 + b.cosQ * u1, v5};
    const V rate = jointRate(k, vp);
    b.velocity[0] = vp[0];
    b.velocity[1] = vp[1];
    b.velocity[2] = v5 + rate;
  });
}

// X^T f for a force (f0, f1, f5), X the planar joint transform.
template <typename V>
inline void planarForceToParent(V out[3], const V& f0, const V& f1, const V& f5, double a,
                                const V& s, const V& c) {
  const V h0 = c * f0 - s * f1;
  const V h1 = s * f0 + c * f1;
  out[0] = h0;
  out[1] = h1;
  out[2] = f5 + a * h1;
}
