#pragma once

#include "body_point.h"
#include "figure_model.h"
#include "figure_state.h"
#include "joint_drives.h"
#include "planar_body.h"

// Everything an evaluation writes besides its two outputs: the figure's torques and the bodies'
// records of the passes, with the force pushing the figure, if any. Simulations stepped on
// different threads each need their own. Zero-initialize a new one: only the Torso's and the upper
// limbs' drives are ever set, and no force is applied.
struct FigureWorkspace {
  JointTorques torques;
  PlanarBody bodies[jointCount];
  AppliedForce push;  // read by every evaluation: its generalized forces join momentumRates
};

// Hamilton's equations of one figure: jointRates = H(q)^-1 p and
// momentumRates = -dV/dq + dT/dq|qdot + pdTorques + driveTorques (+ J^T F where the workspace's
// push is applied), on the model's in-plane components (planar_passes.h). Reads the workspace's
// driveTorques, torsoDamping and push, rewrites its pdTorques and bodies.
void evaluateDerivatives(const FigureModel& model, FigureWorkspace& workspace, const FigureState& p,
                         const FigureState& q, FigureState& momentumRates, FigureState& jointRates);
