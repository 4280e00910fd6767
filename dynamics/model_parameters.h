#pragma once

#include <string>

#include "joint_id.h"
#include "spatial.h"

// Everything about a figure that may be chosen: its bodies, its PD gains, its drives and gravity,
// in SI units. The tree (13 bodies, their parents) is fixed (joint_id.h). A FigureModel is built
// from parameters that checkModelParameters accepts (figure_model.h).

// One rigid body. The figure moves in the base x-y plane: every joint turns about its body's z
// axis, so only the mass, the in-plane centre of mass and Izz move it.
struct BodyParameters {
  double mass;                          // kg
  Vector3 centreOfMass;                 // m, body frame (x along the body); z must be 0
  RotationalInertia rotationalInertia;  // kg m^2 about the body's joint, body frame; Ixz = Iyz = 0
  double jointOffset;                   // m, the joint's place along the parent's x axis
};

// One joint's PD controller and the drives that act on it.
struct JointParameters {
  double targetAngle;  // rad, the angle the controller pulls the joint towards
  double stiffness;    // N m/rad
  double damping;      // N m s/rad; the Torso's is the base of its diagonal rule (below)
  int limbDriveSign;   // -1, 0 or 1: the limb drive's direction on this joint
  int torsoDriveSign;  // -1, 0 or 1: the torso drive's direction under torso mode +1
};

struct ModelParameters {
  BodyParameters bodies[jointCount];   // indexed by JointId
  JointParameters joints[jointCount];  // indexed by JointId
  // N m s/rad per diagonal: the Torso of the figure at (row, column) is damped with
  // joints[Torso].damping + torsoDampingSlope * (row + column).
  double torsoDampingSlope;
  double driveTorque;  // N m: every drive that is on pushes with this times its sign
  Vector3 gravity;     // m/s^2, base frame (y up); z must be 0
};

// The names of the six entries of a RotationalInertia, in its order, as the model file and the
// problems below give them.
constexpr const char* inertiaEntryNames[6] = {"xx", "xy", "xz", "yy", "yz", "zz"};

// The demo's figure: masses 2, 1 and 0.2 kg, bodies 1 m long, the PD pose and gains, drives of
// 100 N m, the Torso damped with 3 + 1 x diagonal, standard gravity.
ModelParameters demoParameters();

// What makes parameters unusable: the field, as the model file names it
// ("bodies.LeftFoot.mass"), and why ("must be positive, not -1").
struct ModelProblem {
  std::string field;
  std::string reason;
};

// True when a figure can be built from the parameters; otherwise false with the first problem.
// Refused: a value that is not finite; a mass that is not positive; a rotational inertia that is
// not positive definite, or whose Izz is not above mass x (cx^2 + cy^2) (the least a body of that
// mass and centre has about its joint: below it the kinetic energy could be negative); a centre of
// mass, product of inertia or gravity off the plane; a Torso joint offset other than 0 (its joint
// is the base); a negative stiffness or damping, on any diagonal for the Torso; a drive sign other
// than -1, 0 or 1, or a joint that both drives act on. Zero gravity, gains and drives are allowed.
bool checkModelParameters(ModelProblem& problem, const ModelParameters& parameters);

// A gain scale: every joint's stiffness and damping and the Torso's damping rule times factor,
// the rest of the model as it is. The page's gain slider, the Python module and the sweeps use it.
void scaleGains(ModelParameters& scaled, const ModelParameters& parameters, double factor);
