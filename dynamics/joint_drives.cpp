#include "joint_drives.h"

void setFigureDrives(JointTorques& torques, int limbMode, int torsoMode, int row, int column) {
  const int diagonal = row + column;
  torques.torsoDamping = static_cast<double>(diagonal + 3);

  FigureState& drive = torques.driveTorques;
  const bool limbDriven = (limbMode == 1 && diagonal <= 9) || (limbMode == 0 && diagonal >= 10);
  // Each drive pushes the same way as its joint's target: negative on the right, positive on left.
  drive[RightUpperArm] = limbDriven ? -driveTorque : 0.0;
  drive[RightUpperLeg] = limbDriven ? -driveTorque : 0.0;
  drive[LeftUpperArm] = limbDriven ? driveTorque : 0.0;
  drive[LeftUpperLeg] = limbDriven ? driveTorque : 0.0;

  if (torsoMode == 1) {
    drive[Torso] = driveTorque;
  } else if (torsoMode == -1) {
    drive[Torso] = -driveTorque;
  } else if (torsoMode == 0) {
    drive[Torso] = 0.0;
  }
}
