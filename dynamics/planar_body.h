#pragma once

// The records the planar evaluation keeps of each body (lanes/planar_dynamics.h computes them), on
// the in-plane components of the spatial quantities: motion (vx, vy, wz), force (fx, fy, nz).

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
