#pragma once

#include "figure_model.h"
#include "figure_state.h"
#include "joint_drives.h"
#include "planar_dynamics.h"

// Everything an evaluation writes besides its two outputs: the figure's torques and the bodies'
// records of the passes. Simulations stepped on different threads each need their own. Zero-
// initialize a new one: only the Torso's and the upper limbs' drives are ever set.
struct FigureWorkspace {
  JointTorques torques;
  PlanarBody bodies[jointCount];
};

// Hamilton's equations of one figure: jointRates = H(q)^-1 p and
// momentumRates = -dV/dq + dT/dq|qdot + pdTorques + driveTorques, on the model's in-plane
// components (planar_passes.h). Reads the workspace's driveTorques and torsoDamping, rewrites its
// pdTorques and bodies.
void evaluateDerivatives(const FigureModel& model, FigureWorkspace& workspace, const FigureState& p,
                         const FigureState& q, FigureState& momentumRates, FigureState& jointRates);
