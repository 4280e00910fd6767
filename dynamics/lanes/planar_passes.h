#pragma once

// The planar evaluation's passes, for one figure (V = double, State = FigureState, Torques =
// JointTorques) or for figures side by side in lanes (lanes.h). Each formula is the general
// path's with its exact-zero terms left out, in the same order, so the results are the same to
// the last bit.

#include "figure_model.h"
#include "figure_tree.h"
#include "joint_drives.h"
#include "lanes.h"
#include "planar_dynamics.h"
#include "sine_table.h"

// X^T (IA - U U^T / D) X with U = (axisX, axisY, axial), D = axial.
template <typename V>
inline void planarInertiaToParent(PlanarInertiaOf<V>& out, const PlanarInertiaOf<V>& ia, double a,
                                  const V& s, const V& c) {
  const V d = ia.axial;
  const V u0 = ia.axisX;
  const V u1 = ia.axisY;
  const V p00 = ia.xx - (u0 * u0) / d;
  const V p01 = ia.xy - (u0 * u1) / d;
  const V p10 = ia.xy - (u1 * u0) / d;
  const V p11 = ia.yy - (u1 * u1) / d;
  // Columns 0, 1 and 5 of X (rows 0 and 1; row 5 is (0, 0, 1), which the projection removes).
  const V x00 = c, x10 = -s;
  const V x01 = s, x11 = c;
  const V x05 = s * a, x15 = c * a;
  // B = Ia X
  const V b00 = p00 * x00 + p01 * x10;
  const V b01 = p00 * x01 + p01 * x11;
  const V b05 = p00 * x05 + p01 * x15;
  const V b10 = p10 * x00 + p11 * x10;
  const V b11 = p10 * x01 + p11 * x11;
  const V b15 = p10 * x05 + p11 * x15;
  // X^T B
  out.xx = x00 * b00 + x10 * b10;
  out.xy = x00 * b01 + x10 * b11;
  out.axisX = x00 * b05 + x10 * b15;
  out.yy = x01 * b01 + x11 * b11;
  out.axisY = x01 * b05 + x11 * b15;
  out.axial = x05 * b05 + x15 * b15;
}

template <typename V>
inline void addInertia(PlanarInertiaOf<V>& sum, const PlanarInertiaOf<V>& term) {
  sum.xx += term.xx;
  sum.xy += term.xy;
  sum.axisX += term.axisX;
  sum.yy += term.yy;
  sum.axisY += term.axisY;
  sum.axial += term.axial;
}

// The passes, in the order the evaluation runs them; the general path has the same passes in
// full six-dimensional algebra.

// Sine and cosine of every joint angle: in vector instructions where the lanes gather and every
// angle is within reach, else lane by lane.
template <typename V, typename State>
inline void trigonometryPass(PlanarBodyOf<V> bodies[jointCount], const SineTable& table,
                             const State& q) {
  if constexpr (gathersSamples<V>) {
    if (allWithinDirectReach<V>(q)) {
      forEachOutward([&](auto body) {
        constexpr int k = decltype(body)::value;
        bodies[k].sinQ = directSin(table, q[k]);
        bodies[k].cosQ = directSin(table, 1.5707963267948966 - q[k]);
      });
      return;
    }
  }
  forEachOutward([&](auto body) {
    constexpr int k = decltype(body)::value;
    bodies[k].sinQ = laneSin(table, q[k]);
    bodies[k].cosQ = laneCos(table, q[k]);
  });
}

// Outward: g_k = Rq g_parent, parents first.
template <typename V>
inline void gravityPass(PlanarBodyOf<V> bodies[jointCount], const FigureModel& model) {
  forEachOutward([&](auto body) {
    constexpr int k = decltype(body)::value;
    constexpr int parent = figureTree.parent[k];
    V g0, g1;
    if constexpr (parent == treeRoot) {
      g0 = splat<V>(model.gravity[0]);
      g1 = splat<V>(model.gravity[1]);
    } else {
      g0 = bodies[parent].gravity[0];
      g1 = bodies[parent].gravity[1];
    }
    PlanarBodyOf<V>& b = bodies[k];
    b.gravity[0] = b.cosQ * g0 + b.sinQ * g1;
    b.gravity[1] = -b.sinQ * g0 + b.cosQ * g1;
  });
}

// Inward: IA = M + sum of the children's projected inertias, pA = sum of their biases.
template <typename V, typename State>
inline void articulatedPass(PlanarBodyOf<V> bodies[jointCount], const FigureModel& model,
                            const State& p) {
  forEachInward([&](auto id) {
    constexpr int k = decltype(id)::value;
    const BodyModel& body = model.bodies[k];
    PlanarBodyOf<V>& b = bodies[k];
    const double m = body.mass;
    b.inertia.xx = splat<V>(m);
    b.inertia.xy = splat<V>(0.0);
    b.inertia.axisX = splat<V>(-m * body.centreOfMass[1]);
    b.inertia.yy = splat<V>(m);
    b.inertia.axisY = splat<V>(m * body.centreOfMass[0]);
    b.inertia.axial = splat<V>(body.rotationalInertia[5]);
    b.bias[0] = splat<V>(0.0);
    b.bias[1] = splat<V>(0.0);
    b.bias[2] = splat<V>(0.0);
    forEachChild(id, [&](auto childId) {
      const PlanarBodyOf<V>& child = bodies[decltype(childId)::value];
      addInertia(b.inertia, child.contributedInertia);
      for (int i = 0; i < 3; ++i) {
        b.bias[i] += child.contributedBias[i];
      }
    });
    if constexpr (k != Torso) {
      const double a = body.jointOffset;
      planarInertiaToParent(b.contributedInertia, b.inertia, a, b.sinQ, b.cosQ);
      // pa = pA + U (p - pA5) / D, with pa5 = p
      const V u = (p[k] - b.bias[2]) / b.inertia.axial;
      planarForceToParent(b.contributedBias, b.bias[0] + b.inertia.axisX * u,
                          b.bias[1] + b.inertia.axisY * u, p[k], a, b.sinQ, b.cosQ);
    }
  });
}

// Outward: the joint rate that makes the axial momentum equal p,
// rate = (p - pA5 - U . vp) / D, and the body velocities, parents first.
template <typename V, typename State>
inline void jointRatePass(State& jointRates, PlanarBodyOf<V> bodies[jointCount],
                          const FigureModel& model, const State& p) {
  planarVelocityPass(bodies, model, [&](int k, const V vp[3]) {
    const PlanarBodyOf<V>& b = bodies[k];
    const V coupling = b.inertia.axisX * vp[0] + b.inertia.axisY * vp[1] + b.inertia.axial * vp[2];
    const V rate = ((p[k] - b.bias[2]) - coupling) / b.inertia.axial;
    jointRates[k] = rate;
    return rate;
  });
}

// Inward: the weight of every subtree and its moment about the subtree's joint, leaves first.
template <typename V>
inline void gravityLoadPass(PlanarBodyOf<V> bodies[jointCount], const FigureModel& model) {
  forEachInward([&](auto id) {
    constexpr int k = decltype(id)::value;
    const BodyModel& body = model.bodies[k];
    PlanarBodyOf<V>& b = bodies[k];
    const V f0 = body.mass * b.gravity[0];
    const V f1 = body.mass * b.gravity[1];
    b.gravityWrench[0] = f0;
    b.gravityWrench[1] = f1;
    b.gravityWrench[2] = body.centreOfMass[0] * f1 - body.centreOfMass[1] * f0;
    forEachChild(id, [&](auto childId) {
      const PlanarBodyOf<V>& child = bodies[decltype(childId)::value];
      for (int i = 0; i < 3; ++i) {
        b.gravityWrench[i] += child.contributedGravity[i];
      }
    });
    if constexpr (k != Torso) {
      planarForceToParent(b.contributedGravity, b.gravityWrench[0], b.gravityWrench[1],
                          b.gravityWrench[2], body.jointOffset, b.sinQ, b.cosQ);
    }
  });
}

// dp/dt = F5 - (v x* h)5 + pd + drive, h = IA v + pA (derived in forward_dynamics.cpp).
template <typename V, typename State, typename Torques>
inline void momentumRatePass(State& momentumRates, const PlanarBodyOf<V> bodies[jointCount],
                             const Torques& torques) {
  forEachOutward([&](auto body) {
    constexpr int k = decltype(body)::value;
    const PlanarBodyOf<V>& b = bodies[k];
    const PlanarInertiaOf<V>& ia = b.inertia;
    const V* v = b.velocity;
    const V h0 = ia.xx * v[0] + ia.xy * v[1] + ia.axisX * v[2] + b.bias[0];
    const V h1 = ia.xy * v[0] + ia.yy * v[1] + ia.axisY * v[2] + b.bias[1];
    const V cross = v[0] * h1 - v[1] * h0;
    momentumRates[k] =
        ((b.gravityWrench[2] - cross) + torques.pdTorques[k]) + torques.driveTorques[k];
  });
}

// Hamilton's equations of one figure, or of the figures in the lanes: reads the model and the
// torques' drives, writes the bodies' records and the PD torques. The table is a copy the caller
// made, which the passes' own stores cannot touch.
template <typename V, typename State, typename Torques>
inline void evaluatePlanar(const FigureModel& model, const SineTable& table,
                           PlanarBodyOf<V> bodies[jointCount], Torques& torques, const State& p,
                           const State& q, State& momentumRates, State& jointRates) {
  trigonometryPass(bodies, table, q);
  gravityPass(bodies, model);
  articulatedPass(bodies, model, p);
  jointRatePass(jointRates, bodies, model, p);
  pdJointTorques(torques.pdTorques, model.joints, jointRates, q, torques.torsoDamping);
  gravityLoadPass(bodies, model);
  momentumRatePass(momentumRates, bodies, torques);
}
