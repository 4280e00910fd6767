#pragma once

#include "figure_model.h"
#include "figure_tree.h"
#include "lanes.h"
#include "planar_body.h"

// The planar path works on the in-plane components of the spatial quantities: motion (vx, vy, wz),
// force (fx, fy, nz). For a planar model every other component is exactly zero.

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
