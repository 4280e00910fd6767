#pragma once

// The equations of motion in full six-dimensional spatial algebra, for any joint geometry: each
// body's sums reach its children's contributions through lists of references to their slots. The
// product computes on the in-plane components alone (planar_passes.h); on a planar figure this
// path gives its results to the bit, which the tests hold it to, and elsewhere it is held to the
// dense oracles (dense_oracle.h).

#include "figure_model.h"
#include "figure_state.h"
#include "joint_drives.h"
#include "spatial_algebra.h"

// A figure whose joints may leave the plane: the planar model's bodies and gravity (centres of
// mass, products of inertia and gravity out of the plane included), and for each joint a fixed
// twist about its parent's x axis and an offset along its own axis.
struct GeneralModel {
  FigureModel figure;
  double axialOffset[jointCount];  // child origin along the joint frame's -z axis
  double twistSin[jointCount];     // fixed twist about the parent's x axis
  double twistCos[jointCount];
};

// The figure as it is: no twist, no axial offset.
GeneralModel untwisted(const FigureModel& figure);

// True when the general model is a planar one: untwisted, and isPlanarModel.
bool isPlanar(const GeneralModel& model);

// Per-body scratch of the general path, with the slots through which a body's parent sums it.
struct BodyScratch {
  double sinQ, cosQ;                   // of the body's joint angle, from the sine table
  Vector3 bodyGravity;                 // gravity acceleration in the body frame
  SpatialInertia articulatedInertia;   // IA: the body with everything beyond it, joints free
  SpatialVector articulatedBias;       // pA: momentum carried beyond what IA * v accounts for
  SpatialVector parentVelocity;        // the parent's velocity in this body's frame
  SpatialVector bodyVelocity;          // v: this body's velocity in its own frame
  SpatialVector gravityLoad;           // the body's weight and its moment about its joint
  SpatialVector subtreeGravityWrench;  // F: the weight of the whole subtree, moment about the joint
  // This body's entries in its parent's sums, in the parent's frame.
  SpatialInertia contributedInertia;
  SpatialVector contributedBias;
  SpatialVector contributedGravityLoad;
  SpatialVector contributedMomentum;
};

struct GeneralWorkspace {
  JointTorques torques;
  BodyScratch bodies[jointCount];
};

// Hamilton's equations of one figure, as evaluateDerivatives computes them: reads the workspace's
// drives and rewrites its PD torques.
void evaluateDerivativesGeneral(const GeneralModel& model, GeneralWorkspace& workspace,
                                const FigureState& p, const FigureState& q,
                                FigureState& momentumRates, FigureState& jointRates);

// p = H(q) qdot, as momentaFromRates computes it, through the composite momenta of the subtrees.
void momentaFromRatesGeneral(const GeneralModel& model, GeneralWorkspace& workspace,
                             FigureState& momenta, const FigureState& angles,
                             const FigureState& rates);
