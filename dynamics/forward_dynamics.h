#pragma once

#include <array>

#include "figure_model.h"
#include "figure_state.h"
#include "figure_tree.h"
#include "joint_drives.h"
#include "joint_id.h"
#include "planar_dynamics.h"
#include "spatial.h"

// Per-body scratch of the general path (evaluation and start-up momenta), reused by every figure
// in turn; the planar path has its own.
struct BodyScratch {
  double sinQ, cosQ;                   // of the body's joint angle, from the sine table
  Vector3 bodyGravity;                 // gravity acceleration in the body frame
  SpatialInertia articulatedInertia;   // IA: the body with everything beyond it, joints free
  SpatialVector articulatedBias;       // pA: momentum carried beyond what IA * v accounts for
  SpatialVector parentVelocity;        // the parent's velocity in this body's frame
  SpatialVector bodyVelocity;          // v: this body's velocity in its own frame
  SpatialVector gravityLoad;           // the body's weight and its moment about its joint
  SpatialVector subtreeGravityWrench;  // F: the weight of the whole subtree, moment about the joint
};

// Everything an evaluation writes besides its two outputs: the figure's torques and the scratch of
// both paths. Simulations stepped on different threads each need their own; the demo, its tools
// and start-up share programWorkspace. Zero-initialize a new one: only the Torso and upper limbs'
// drives are ever set. The general path also writes the model's contribution slots, so only the
// planar path (the one the built model takes) may run on several threads at once.
struct FigureWorkspace {
  JointTorques torques;
  int lanesStepped;  // how many figures the last crowd step evaluated side by side (1: alone)
  BodyScratch bodies[jointCount];
  PlanarBody planar[jointCount];
};

extern FigureWorkspace programWorkspace;
extern BodyScratch (&bodyScratch)[jointCount];

// Leaves first, each body after all its children: every limb from its end inwards, in the order
// of the limb table, then the Torso.
constexpr std::array<int, jointCount> makeInwardOrder() {
  std::array<int, jointCount> order{};
  for (int i = 0; i < jointCount; ++i) {
    order[i] = figureTree.inward[i];
  }
  return order;
}
constexpr std::array<int, jointCount> inwardOrder = makeInwardOrder();

// Outward velocity pass of the general path, parents first: vp = X v_parent carries the parent's
// velocity (the base's for the Torso) into the body's frame, then v = vp + rate e5 with
// rate = jointRate(k) once vp is known. Reads every body's sinQ and cosQ in the scratch, writes
// its parentVelocity and bodyVelocity. The evaluation takes the rates from the momenta, start-up
// gives them.
template <typename JointRate>
void velocityPass(BodyScratch scratch[jointCount], const FigureModel& model, JointRate jointRate) {
  for (int k = 0; k < jointCount; ++k) {
    const BodyModel& body = model.bodies[k];
    BodyScratch& s = scratch[k];
    const SpatialVector& u =
        body.parent == noParent ? model.baseVelocity : scratch[body.parent].bodyVelocity;
    motionToChild(s.parentVelocity, u, body.jointOffset, body.axialOffset, body.twistSin,
                  body.twistCos, s.sinQ, s.cosQ);
    addJointRate(s.bodyVelocity, s.parentVelocity, jointRate(k));
  }
}

// Hamilton's equations of one figure: jointRates = H(q)^-1 p and
// momentumRates = -dV/dq + dT/dq|qdot + pdTorques + driveTorques. Reads driveTorques and
// torsoDamping, rewrites pdTorques. Runs the planar path when the model is planar. Without a
// workspace, in programWorkspace.
void evaluateDerivatives(FigureWorkspace& workspace, const FigureState& p, const FigureState& q,
                         FigureState& momentumRates, FigureState& jointRates);
void evaluateDerivatives(const FigureState& p, const FigureState& q, FigureState& momentumRates,
                         FigureState& jointRates);

// The same equations in full six-dimensional algebra through the model's lists and slots,
// valid for any joint geometry.
void evaluateDerivativesGeneral(FigureWorkspace& workspace, const FigureState& p,
                                const FigureState& q, FigureState& momentumRates,
                                FigureState& jointRates);
void evaluateDerivativesGeneral(const FigureState& p, const FigureState& q,
                                FigureState& momentumRates, FigureState& jointRates);

// The same equations on the in-plane components (x, y linear, z angular) alone; only for a
// model that isPlanarModel accepts. Gives the general path's results exactly, because the
// components it drops are exact zeros there.
void evaluateDerivativesPlanar(FigureWorkspace& workspace, const FigureState& p,
                               const FigureState& q, FigureState& momentumRates,
                               FigureState& jointRates);
void evaluateDerivativesPlanar(const FigureState& p, const FigureState& q,
                               FigureState& momentumRates, FigureState& jointRates);
