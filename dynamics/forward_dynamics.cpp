#include "forward_dynamics.h"

#include "joint_drives.h"
#include "sine_table.h"

FigureWorkspace programWorkspace;
BodyScratch (&bodyScratch)[jointCount] = programWorkspace.bodies;

void evaluateDerivatives(FigureWorkspace& workspace, const FigureState& p, const FigureState& q,
                         FigureState& momentumRates, FigureState& jointRates) {
  if (figureModel.planar) {
    evaluateDerivativesPlanar(workspace, p, q, momentumRates, jointRates);
  } else {
    evaluateDerivativesGeneral(workspace, p, q, momentumRates, jointRates);
  }
}

void evaluateDerivatives(const FigureState& p, const FigureState& q, FigureState& momentumRates,
                         FigureState& jointRates) {
  evaluateDerivatives(programWorkspace, p, q, momentumRates, jointRates);
}

void evaluateDerivativesGeneral(const FigureState& p, const FigureState& q,
                                FigureState& momentumRates, FigureState& jointRates) {
  evaluateDerivativesGeneral(programWorkspace, p, q, momentumRates, jointRates);
}

// The passes of the general path, in the order the evaluation runs them; the planar path has the
// same passes on its in-plane components.

// Sine and cosine of every joint angle.
static void trigonometryPass(BodyScratch scratch[jointCount], const FigureState& q) {
  for (int k = 0; k < jointCount; ++k) {
    scratch[k].sinQ = tableSin(q[k]);
    scratch[k].cosQ = tableCos(q[k]);
  }
}

// Outward: gravity carried from the base into every body frame, parents first.
static void gravityPass(BodyScratch scratch[jointCount], const FigureModel& model) {
  for (int k = 0; k < jointCount; ++k) {
    const BodyModel& body = model.bodies[k];
    BodyScratch& s = scratch[k];
    const Vector3& g = body.parent == noParent ? model.gravity : scratch[body.parent].bodyGravity;
    rotateToChild(s.bodyGravity, g, body.twistSin, body.twistCos, s.sinQ, s.cosQ);
  }
}

// Inward: articulated inertias and biases; a child's slots are written before its parent sums
// them.
static void articulatedPass(BodyScratch scratch[jointCount], FigureModel& model,
                            const FigureState& p) {
  for (int k : inwardOrder) {
    BodyModel& body = model.bodies[k];
    BodyScratch& s = scratch[k];
    addInertiaList(s.articulatedInertia, body.inertiaContributions, body.mass,
                   body.rotationalInertia, body.centreOfMass);
    sumVectorList(s.articulatedBias, body.biasContributions);
    if (k != Torso) {
      inertiaToParent(body.contributedInertia, s.articulatedInertia, body.jointOffset,
                      body.axialOffset, body.twistSin, body.twistCos, s.sinQ, s.cosQ);
      biasToParent(body.contributedBias, s.articulatedBias, s.articulatedInertia, p[k],
                   body.jointOffset, body.axialOffset, body.twistSin, body.twistCos, s.sinQ,
                   s.cosQ);
    }
  }
}

// Outward: joint rates from the momenta, and body velocities, parents first.
static void jointRatePass(FigureState& jointRates, BodyScratch scratch[jointCount],
                          const FigureModel& model, const FigureState& p) {
  velocityPass(scratch, model, [&](int k) {
    const BodyScratch& s = scratch[k];
    jointRateFromMomentum(jointRates[k], p[k], s.articulatedBias, s.parentVelocity,
                          s.articulatedInertia);
    return jointRates[k];
  });
}

// Inward: the weight of every subtree and its moment about the subtree's joint, leaves first.
static void gravityLoadPass(BodyScratch scratch[jointCount], FigureModel& model) {
  for (int k : inwardOrder) {
    BodyModel& body = model.bodies[k];
    BodyScratch& s = scratch[k];
    gravityWrench(s.gravityLoad, s.bodyGravity, body.centreOfMass, body.mass);
    addVectorList(s.subtreeGravityWrench, s.gravityLoad, body.gravityContributions);
    if (k != Torso) {
      forceToParent(body.contributedGravityLoad, s.subtreeGravityWrench, body.jointOffset,
                    body.axialOffset, body.twistSin, body.twistCos, s.sinQ, s.cosQ);
    }
  }
}

// Momentum rates. From H(q, p) = 1/2 p^T H(q)^-1 p + V(q), Hamilton's equation with the PD and
// drive torques tau as generalized forces is
//   dp_i/dt = -dH/dq_i + tau_i = 1/2 qdot^T (dH(q)/dq_i) qdot - dV/dq_i + tau_i,
// because d(H^-1)/dq_i = -H^-1 (dH/dq_i) H^-1 and H^-1 p = qdot: the first term is dT/dq_i at
// fixed qdot, with T = 1/2 sum_b v_b^T I_b v_b over the bodies. Turning joint i by dq_i at fixed
// rates changes its own frame's velocity by dv_i = -(s_i x v_i) dq_i (s_i = e5, its axis; the
// joint's own rate drops out, s_i x s_i = 0), and carries that change unchanged into every body
// b beyond it: dv_b = X_bi dv_i, X_bi depending only on the joints between i and b. So
//   dT/dq_i = sum_b (I_b v_b)^T X_bi (-(s_i x v_i)) = -h_i^T (s_i x v_i) = -(v_i x* h_i)_5,
// with h_i = sum_b X_bi^T I_b v_b the momentum of everything beyond joint i in its frame
// (here h = IA v + pA), using h^T (s x v) = -h^T (v x s) = (v x* h)^T s. And -dV/dq_i is the
// moment of that subtree's weight about the joint axis, F_5. Hence
//   dp/dt = F5 - (v x* h)5 + pd + drive.
static void momentumRatePass(FigureState& momentumRates, const BodyScratch scratch[jointCount],
                             const JointTorques& torques) {
  for (int k = 0; k < jointCount; ++k) {
    const BodyScratch& s = scratch[k];
    momentumRate(momentumRates[k], s.subtreeGravityWrench, torques.pdTorques[k],
                 torques.driveTorques[k], s.articulatedInertia, s.articulatedBias, s.bodyVelocity);
  }
}

void evaluateDerivativesGeneral(FigureWorkspace& workspace, const FigureState& p,
                                const FigureState& q, FigureState& momentumRates,
                                FigureState& jointRates) {
  FigureModel& model = figureModel;
  BodyScratch* const scratch = workspace.bodies;
  JointTorques& torques = workspace.torques;
  trigonometryPass(scratch, q);
  gravityPass(scratch, model);
  articulatedPass(scratch, model, p);
  jointRatePass(jointRates, scratch, model, p);
  pdJointTorques(torques.pdTorques, jointRates, q, torques.torsoDamping);
  gravityLoadPass(scratch, model);
  momentumRatePass(momentumRates, scratch, torques);
}
