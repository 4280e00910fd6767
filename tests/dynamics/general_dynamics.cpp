#include "general_dynamics.h"

#include "figure_tree.h"
#include "sine_table.h"

GeneralModel untwisted(const FigureModel& figure) {
  GeneralModel model;
  model.figure = figure;
  for (int k = 0; k < jointCount; ++k) {
    model.axialOffset[k] = 0.0;
    model.twistSin[k] = 0.0;
    model.twistCos[k] = 1.0;
  }
  return model;
}

bool isPlanar(const GeneralModel& model) {
  for (int k = 0; k < jointCount; ++k) {
    if (model.twistSin[k] != 0.0 || model.twistCos[k] != 1.0 || model.axialOffset[k] != 0.0) {
      return false;
    }
  }
  return isPlanarModel(model.figure);
}

// The children's slots of body k, in list order (right arm, left arm, right leg, left leg for the
// Torso): the lists its sums go through.
static InertiaList inertiaContributions(const BodyScratch scratch[jointCount], int k) {
  InertiaList list = {{}, figureTree.childCount[k]};
  for (int e = 0; e < list.count; ++e) {
    list.entries[e] = &scratch[figureTree.children[k][e]].contributedInertia;
  }
  return list;
}
template <typename Slot>
static VectorList vectorContributions(const BodyScratch scratch[jointCount], int k, Slot slot) {
  VectorList list = {{}, figureTree.childCount[k]};
  for (int e = 0; e < list.count; ++e) {
    list.entries[e] = &(scratch[figureTree.children[k][e]].*slot);
  }
  return list;
}

// Outward velocity pass, parents first: vp = X v_parent carries the parent's velocity (the base's
// for the Torso) into the body's frame, then v = vp + rate e5 with rate = jointRate(k) once vp is
// known. Reads every body's sinQ and cosQ, writes its parentVelocity and bodyVelocity.
template <typename JointRate>
static void velocityPass(BodyScratch scratch[jointCount], const GeneralModel& model,
                         JointRate jointRate) {
  for (int k = 0; k < jointCount; ++k) {
    const BodyModel& body = model.figure.bodies[k];
    BodyScratch& s = scratch[k];
    const SpatialVector& u =
        body.parent == noParent ? model.figure.baseVelocity : scratch[body.parent].bodyVelocity;
    motionToChild(s.parentVelocity, u, body.jointOffset, model.axialOffset[k], model.twistSin[k],
                  model.twistCos[k], s.sinQ, s.cosQ);
    addJointRate(s.bodyVelocity, s.parentVelocity, jointRate(k));
  }
}

// The passes of the general path, in the order the evaluation runs them; the planar path has the
// same passes on its in-plane components.

// Sine and cosine of every joint angle.
static void trigonometryPass(BodyScratch scratch[jointCount], const FigureState& q) {
  const SineTable& table = figureSineTable();
  for (int k = 0; k < jointCount; ++k) {
    scratch[k].sinQ = tableSin(table, q[k]);
    scratch[k].cosQ = tableCos(table, q[k]);
  }
}

// Outward: gravity carried from the base into every body frame, parents first.
static void gravityPass(BodyScratch scratch[jointCount], const GeneralModel& model) {
  for (int k = 0; k < jointCount; ++k) {
    const BodyModel& body = model.figure.bodies[k];
    BodyScratch& s = scratch[k];
    const Vector3& g =
        body.parent == noParent ? model.figure.gravity : scratch[body.parent].bodyGravity;
    rotateToChild(s.bodyGravity, g, model.twistSin[k], model.twistCos[k], s.sinQ, s.cosQ);
  }
}

// Inward: articulated inertias and biases; a child's slots are written before its parent sums
// them.
static void articulatedPass(BodyScratch scratch[jointCount], const GeneralModel& model,
                            const FigureState& p) {
  for (int k : figureTree.inward) {
    const BodyModel& body = model.figure.bodies[k];
    BodyScratch& s = scratch[k];
    addInertiaList(s.articulatedInertia, inertiaContributions(scratch, k), body.mass,
                   body.rotationalInertia, body.centreOfMass);
    sumVectorList(s.articulatedBias,
                  vectorContributions(scratch, k, &BodyScratch::contributedBias));
    if (k != Torso) {
      inertiaToParent(s.contributedInertia, s.articulatedInertia, body.jointOffset,
                      model.axialOffset[k], model.twistSin[k], model.twistCos[k], s.sinQ, s.cosQ);
      biasToParent(s.contributedBias, s.articulatedBias, s.articulatedInertia, p[k],
                   body.jointOffset, model.axialOffset[k], model.twistSin[k], model.twistCos[k],
                   s.sinQ, s.cosQ);
    }
  }
}

// Outward: joint rates from the momenta, and body velocities, parents first.
static void jointRatePass(FigureState& jointRates, BodyScratch scratch[jointCount],
                          const GeneralModel& model, const FigureState& p) {
  velocityPass(scratch, model, [&](int k) {
    const BodyScratch& s = scratch[k];
    jointRateFromMomentum(jointRates[k], p[k], s.articulatedBias, s.parentVelocity,
                          s.articulatedInertia);
    return jointRates[k];
  });
}

// Inward: the weight of every subtree and its moment about the subtree's joint, leaves first.
static void gravityLoadPass(BodyScratch scratch[jointCount], const GeneralModel& model) {
  for (int k : figureTree.inward) {
    const BodyModel& body = model.figure.bodies[k];
    BodyScratch& s = scratch[k];
    gravityWrench(s.gravityLoad, s.bodyGravity, body.centreOfMass, body.mass);
    addVectorList(s.subtreeGravityWrench, s.gravityLoad,
                  vectorContributions(scratch, k, &BodyScratch::contributedGravityLoad));
    if (k != Torso) {
      forceToParent(s.contributedGravityLoad, s.subtreeGravityWrench, body.jointOffset,
                    model.axialOffset[k], model.twistSin[k], model.twistCos[k], s.sinQ, s.cosQ);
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

void evaluateDerivativesGeneral(const GeneralModel& model, GeneralWorkspace& workspace,
                                const FigureState& p, const FigureState& q,
                                FigureState& momentumRates, FigureState& jointRates) {
  BodyScratch* const scratch = workspace.bodies;
  JointTorques& torques = workspace.torques;
  trigonometryPass(scratch, q);
  gravityPass(scratch, model);
  articulatedPass(scratch, model, p);
  jointRatePass(jointRates, scratch, model, p);
  pdJointTorques(torques.pdTorques, model.figure.joints, jointRates, q, torques.torsoDamping);
  gravityLoadPass(scratch, model);
  momentumRatePass(momentumRates, scratch, torques);
}

void momentaFromRatesGeneral(const GeneralModel& model, GeneralWorkspace& workspace,
                             FigureState& momenta, const FigureState& angles,
                             const FigureState& rates) {
  BodyScratch* const scratch = workspace.bodies;
  SpatialVector bodyMomentum[jointCount];
  trigonometryPass(scratch, angles);

  // Outward: every body's velocity with the given joint rates, parents first; then its own
  // momentum.
  velocityPass(scratch, model, [&](int k) { return rates[k]; });
  for (int k = 0; k < jointCount; ++k) {
    const BodyModel& body = model.figure.bodies[k];
    rigidBodyMomentum(bodyMomentum[k], body.mass, body.rotationalInertia, body.centreOfMass,
                      scratch[k].bodyVelocity);
  }

  // Inward: the composite momentum of every subtree; its axial component is the joint's momentum.
  for (int k : figureTree.inward) {
    const BodyModel& body = model.figure.bodies[k];
    SpatialVector composite;
    addVectorList(composite, bodyMomentum[k],
                  vectorContributions(scratch, k, &BodyScratch::contributedMomentum));
    axialComponent(momenta[k], composite);
    if (k != Torso) {
      forceToParent(scratch[k].contributedMomentum, composite, body.jointOffset,
                    model.axialOffset[k], model.twistSin[k], model.twistCos[k], scratch[k].sinQ,
                    scratch[k].cosQ);
    }
  }
}
