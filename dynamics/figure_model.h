#pragma once

#include "joint_id.h"
#include "model_parameters.h"
#include "spatial.h"

struct SineTable;  // lanes/sine_table.h

constexpr int noParent = -1;

// Every body reaches this far along its own x axis: its children hang from its far end, and its
// centre of mass lies half-way. The drawn figure and the placements of the analysis use it.
constexpr double bodyLength = 1.0;

// One rigid body of the figure, its parameters (model_parameters.h) with its place in the tree.
// Every joint turns about its body's z axis, parallel to all the others, so the motion stays in
// the base x-y plane.
struct BodyModel {
  int parent;  // JointId of the parent body, noParent for the Torso (base)
  double mass;
  Vector3 centreOfMass;                 // body frame
  RotationalInertia rotationalInertia;  // about the body's joint, body frame
  double jointOffset;                   // joint position along the parent's x axis
};

// The figure every record of a crowd is: its bodies, gravity, and the gains and drives of its
// joints. Built from parameters and read-only after that: the dynamics take it as a const
// reference and write nothing into it, so any number of threads and crowds may use one model at
// once.
struct FigureModel {
  BodyModel bodies[jointCount];        // indexed by JointId; every parent before its children
  JointParameters joints[jointCount];  // the PD gains and drive signs, indexed by JointId
  double torsoDampingSlope;            // the Torso's damping grows by this per diagonal
  double driveTorque;                  // the size of a drive that is on
  Vector3 gravity;                     // base frame, y up
  SpatialVector baseVelocity;          // the fixed base: zero
  const SineTable* sineTable;          // every sine and cosine of a joint angle: figureSineTable()
};

// The figure of the given parameters, which checkModelParameters must accept, with the figures'
// sine table, into model.
void buildFigureModel(FigureModel& model, const ModelParameters& parameters);

// The parameters a model was built from.
void modelParameters(ModelParameters& parameters, const FigureModel& model);

// True when every centre of mass lies in its body's x-y plane, no product of inertia couples z
// with x or y, and gravity and the base velocity keep to the plane: what the planar dynamics
// assume, since they compute the in-plane components alone.
bool isPlanarModel(const FigureModel& model);
