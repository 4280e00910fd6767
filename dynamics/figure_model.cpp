/*
 * Builds the read-only FigureModel from ModelParameters and converts it back. buildFigureModel
 * copies each body's and joint's values by JointId, points the model at the shared figure sine
 * table and wires the parent tree from the limb table. modelParameters copies the same fields back
 * into parameters. isPlanarModel checks the out-of-plane components that the planar dynamics leave
 * out.
 */
#include "figure_model.h"

#include "sine_table.h"

void buildFigureModel(FigureModel& model, const ModelParameters& parameters) {
  // The base is fixed whatever the parameters say, so this velocity is not copied back by
  // modelParameters.
  model.baseVelocity = SpatialVector{{0.0, 0.0, 0.0, 0.0, 0.0, 0.0}};
  model.gravity = parameters.gravity;
  model.sineTable = &figureSineTable();

  for (int k = 0; k < jointCount; ++k) {
    BodyModel& body = model.bodies[k];
    const BodyParameters& given = parameters.bodies[k];
    body.rotationalInertia = given.rotationalInertia;
    body.centreOfMass = given.centreOfMass;
    body.mass = given.mass;
    body.jointOffset = given.jointOffset;
    model.joints[k] = parameters.joints[k];
  }
  model.torsoDampingSlope = parameters.torsoDampingSlope;
  model.driveTorque = parameters.driveTorque;

  // The tree comes from the limb table: each limb hangs from the Torso, joint after joint.
  model.bodies[Torso].parent = noParent;
  for (const Limb& limb : limbs) {
    model.bodies[limb.upper].parent = Torso;
    model.bodies[limb.lower].parent = limb.upper;
    model.bodies[limb.end].parent = limb.lower;
  }
}

void modelParameters(ModelParameters& parameters, const FigureModel& model) {
  for (int k = 0; k < jointCount; ++k) {
    const BodyModel& body = model.bodies[k];
    parameters.bodies[k] =
        BodyParameters{body.mass, body.centreOfMass, body.rotationalInertia, body.jointOffset};
    parameters.joints[k] = model.joints[k];
  }
  parameters.torsoDampingSlope = model.torsoDampingSlope;
  parameters.driveTorque = model.driveTorque;
  parameters.gravity = model.gravity;
}

bool isPlanarModel(const FigureModel& model) {
  for (const BodyModel& body : model.bodies) {
    if (body.centreOfMass[2] != 0.0 || body.rotationalInertia[2] != 0.0 ||
        body.rotationalInertia[4] != 0.0) {
      // Any one body with a nonzero z component here makes the whole model non-planar.
      return false;
    }
  }
  const SpatialVector& base = model.baseVelocity;
  // Gravity's z and the base velocity's components 2 to 4 must all be exactly zero.
  return model.gravity[2] == 0.0 && base[2] == 0.0 && base[3] == 0.0 && base[4] == 0.0;
}
