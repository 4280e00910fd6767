/*
 * Sets one figure's Torso damping and drive torques from its diagonal in the crowd grid.
 */
#include "joint_drives.h"

void setFigureDrives(JointTorques& torques, const FigureModel& model, int limbMode, int torsoMode,
                     int row, int column) {
  // For example, row 3 and column 8 give diagonal 11, and the Torso damping grows by eleven
  // slopes.
  const int diagonal = row + column;
  torques.torsoDamping =
      model.joints[Torso].damping + model.torsoDampingSlope * static_cast<double>(diagonal);

  // Limb mode 1 drives diagonals up to 9 and mode 0 drives 10 and up; any other mode drives no
  // limb.
  const bool limbDriven = (limbMode == 1 && diagonal <= 9) || (limbMode == 0 && diagonal >= 10);
  const bool torsoModeKnown = torsoMode == -1 || torsoMode == 0 || torsoMode == 1;
  FigureState& drive = torques.driveTorques;
  for (int k = 0; k < jointCount; ++k) {
    const JointParameters& joint = model.joints[k];
    // Joints with a torso sign take only the torso drive, and an unknown torso mode leaves them
    // unchanged.
    if (joint.torsoDriveSign != 0) {
      if (torsoModeKnown) {
        drive[k] = static_cast<double>(torsoMode * joint.torsoDriveSign) * model.driveTorque;
      }
    } else {
      drive[k] = limbDriven ? static_cast<double>(joint.limbDriveSign) * model.driveTorque : 0.0;
    }
  }
}
