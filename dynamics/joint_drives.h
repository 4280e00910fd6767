#pragma once

#include "figure_model.h"
#include "figure_state.h"

// Drive modes: limb mode 0 drives the limbs of figures on diagonals 10..18, 1 those on 0..9; torso
// mode -1, 0 or +1 is the torso drive's sign.

// The torques of the figure being stepped, in the workspace its steps run in.
struct JointTorques {
  // Output of the PD controller, rewritten at every evaluation.
  FigureState pdTorques;
  // Constant drive torques; non-zero only on the joints the model's drives act on.
  FigureState driveTorques;
  // Damping gain of the Torso joint, which grows along the crowd's diagonal.
  double torsoDamping;
};

// torques[k] = stiffness_k (target_k - angles[k]) - damping_k rates[k], the gains the model's
// joints hold and the Torso's damping torsoDampingGain; for one figure or, with State a LaneState,
// for the figures in the lanes.
template <typename State, typename V>
inline void pdJointTorques(State& torques, const JointParameters joints[jointCount],
                           const State& rates, const State& angles, const V& torsoDampingGain) {
  torques[Torso] = joints[Torso].stiffness * (joints[Torso].targetAngle - angles[Torso]) -
                   torsoDampingGain * rates[Torso];
  for (int k = 1; k < jointCount; ++k) {
    const JointParameters& joint = joints[k];
    torques[k] = joint.stiffness * (joint.targetAngle - angles[k]) - joint.damping * rates[k];
  }
}

// Sets torsoDamping and driveTorques for the figure at (row, column) of the crowd grid under the
// model's drives. A torso mode other than -1, 0 or 1 leaves the torso drive's joints as they were.
void setFigureDrives(JointTorques& torques, const FigureModel& model, int limbMode, int torsoMode,
                     int row, int column);
