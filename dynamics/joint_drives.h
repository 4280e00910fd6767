#pragma once

#include "figure_state.h"

// Drive modes: limb mode 0 drives the limbs of figures on diagonals 10..18, 1 those on 0..9; torso
// mode -1, 0 or +1 is the torso drive's sign.

// The torques of the figure being stepped, in the workspace its steps run in.
struct JointTorques {
  // Output of the PD controller, rewritten at every evaluation.
  FigureState pdTorques;
  // Constant drive torques; only the Torso and upper limbs are non-zero.
  FigureState driveTorques;
  // Damping gain of the Torso joint: the figure's diagonal index + 3.
  double torsoDamping;
};

// The pose every figure is pulled towards. Its angles are pi/2, pi/4 and pi/6 with pi taken as
// 3.141592.
// clang-format off
constexpr double targetAngles[jointCount] = {
    -1.570796,                       // Torso
    -0.785398, 0.0, 0.0,             // right arm
    0.785398, 0.0, 0.0,              // left arm
    -0.5235986666666667, 0.0, 0.0,   // right leg
    0.5235986666666667, 0.0, 0.0};   // left leg
// clang-format on
// The PD gains. They are not mirror images: the right arm and the left leg are the stiffer ones.
// Every joint but the Torso (torsoDamping) has the same damping.
constexpr double stiffness[jointCount] = {50, 60, 20, 10, 50, 20, 10, 50, 20, 20, 60, 20, 20};
constexpr double limbDamping = 5.1;
// The constant drive torque on a driven joint.
constexpr double driveTorque = 100.0;

// torques[k] = stiffness_k (target_k - angles[k]) - damping_k rates[k]; for one figure or, with
// State a LaneState, for the figures in the lanes.
template <typename State, typename V>
inline void pdJointTorques(State& torques, const State& rates, const State& angles,
                           const V& torsoDampingGain) {
  torques[Torso] =
      stiffness[Torso] * (targetAngles[Torso] - angles[Torso]) - torsoDampingGain * rates[Torso];
  for (int k = 1; k < jointCount; ++k) {
    torques[k] = stiffness[k] * (targetAngles[k] - angles[k]) - limbDamping * rates[k];
  }
}
// Sets torsoDamping and driveTorques for the figure at (row, column) of the crowd grid. A torso
// mode other than -1, 0 or 1 leaves the torso's drive as it was.
void setFigureDrives(JointTorques& torques, int limbMode, int torsoMode, int row, int column);
