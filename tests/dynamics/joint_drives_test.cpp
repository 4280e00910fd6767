#include "joint_drives.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The PD law, stated for each joint alone: at the pose and at rest no torque; moved off it by
// delta, pulled back by stiffness x delta; turning at rate w, held back by damping x w. The joints
// do not feel each other.
TEST(JointDrives, PdTorqueIsZeroAtThePoseAndPullsBackWithTheStatedGains) {
  JointTorques drives = {};
  setFigureDrives(drives, 0, 0, 2, 7);  // diagonal 9: torso damping 12
  FigureState atPose, rest = {}, torques;
  for (int k = 0; k < jointCount; ++k) atPose[k] = targetAngles[k];
  pdJointTorques(torques, rest, atPose, drives.torsoDamping);
  for (int k = 0; k < jointCount; ++k) EXPECT_EQ(torques[k], 0.0) << "joint " << k;

  for (int j = 0; j < jointCount; ++j) {
    const double damping = j == Torso ? 12.0 : limbDamping;
    FigureState moved = atPose, turning = {};
    moved[j] += 0.25;
    turning[j] = -0.75;
    FigureState pulled, held;
    pdJointTorques(pulled, rest, moved, drives.torsoDamping);
    pdJointTorques(held, turning, atPose, drives.torsoDamping);
    for (int k = 0; k < jointCount; ++k) {
      EXPECT_NEAR(pulled[k], k == j ? -stiffness[j] * 0.25 : 0.0, 1e-12) << j << " " << k;
      EXPECT_NEAR(held[k], k == j ? damping * 0.75 : 0.0, 1e-12) << j << " " << k;
    }
  }

  // The Torso's start angle -1.57 lies just above its target.
  FigureState start = {};
  start[Torso] = -1.57;
  pdJointTorques(torques, rest, start, drives.torsoDamping);
  EXPECT_NEAR(torques[Torso], -0.0398, 5e-5);
}

// The torso's damping grows along the crowd's diagonal: 3 at row 0, column 0, 21 at the far corner.
TEST(JointDrives, TorsoDampingIsTheDiagonalPlusThree) {
  for (int row = 0; row < 10; ++row) {
    for (int column = 0; column < 10; column += 3) {
      JointTorques drives = {};
      setFigureDrives(drives, 0, 0, row, column);
      EXPECT_EQ(drives.torsoDamping, row + column + 3.0);
      FigureState turning = {}, angles = {}, torques;
      angles[Torso] = targetAngles[Torso];
      turning[Torso] = 1;
      pdJointTorques(torques, turning, angles, drives.torsoDamping);
      EXPECT_EQ(torques[Torso], -(row + column + 3.0)) << row << " " << column;
    }
  }
}

// Limb mode 0 drives the diagonals 10 to 18, mode 1 the diagonals 0 to 9, any other mode none.
// A driven figure's four upper limbs are pushed with 100 the way their pose leans (right limbs
// negative, left positive); nothing else is driven by the limb mode.
TEST(JointDrives, LimbDrivesActOnTheirDiagonalsTheWayThePoseLeans) {
  const int upperLimbs[] = {RightUpperArm, LeftUpperArm, RightUpperLeg, LeftUpperLeg};
  JointTorques drives = {};
  FigureState& driveTorques = drives.driveTorques;
  for (int mode : {0, 1, 2, -1}) {
    for (int diagonal = 0; diagonal <= 18; ++diagonal) {
      const int row = diagonal < 10 ? diagonal : 9, column = diagonal - row;
      for (int k = 0; k < jointCount; ++k) driveTorques[k] = 7.0;  // stale values from elsewhere
      driveTorques[Torso] = 0;
      setFigureDrives(drives, mode, 0, row, column);
      const bool driven = (mode == 0 && diagonal >= 10) || (mode == 1 && diagonal <= 9);
      for (int k : upperLimbs) {
        const double push = driven ? std::copysign(driveTorque, targetAngles[k]) : 0.0;
        EXPECT_EQ(driveTorques[k], push)
            << "mode " << mode << ", diagonal " << diagonal << ", " << k;
      }
      EXPECT_EQ(driveTorques[Torso], 0.0) << "the limb mode leaves the torso alone";
    }
  }
  // The eight joints below the upper limbs are never driven.
  for (int k : {2, 3, 5, 6, 8, 9, 11, 12}) driveTorques[k] = 0.0;
  setFigureDrives(drives, 0, 1, 9, 9);
  for (int k : {2, 3, 5, 6, 8, 9, 11, 12}) EXPECT_EQ(driveTorques[k], 0.0) << k;
}

// The torso mode gives the torso's drive its sign, or switches it off; other values keep it.
TEST(JointDrives, TorsoDriveTakesTheModesSignAndKeepsItsValueOtherwise) {
  JointTorques drives = {};
  const int modes[] = {1, 5, -1, 0};
  const double expected[] = {100.0, 100.0, -100.0, 0.0};
  for (int i = 0; i < 4; ++i) {
    setFigureDrives(drives, 0, modes[i], 3, 3);
    EXPECT_EQ(drives.driveTorques[Torso], expected[i]) << "torso mode " << modes[i];
  }
}

}  // namespace
