#include "joint_drives.h"

#include <gtest/gtest.h>

#include <cmath>

#include "dense_oracle.h"

namespace {

// The demo's PD pose and gains as the figure is meant to have them: pi/2, pi/4 and pi/6 with pi
// taken as 3.141592; the right arm and the left leg the stiffer ones; the hands 10, the feet 20.
constexpr double demoTargets[jointCount] = {
    -1.570796, -0.785398,          0, 0, 0.785398, 0, 0, -0.5235986666666667, 0,
    0,         0.5235986666666667, 0, 0};
constexpr double demoStiffness[jointCount] = {50, 60, 20, 10, 50, 20, 10, 50, 20, 20, 60, 20, 20};

// The PD law, stated for each joint alone: at the pose and at rest no torque; moved off it by
// delta, pulled back by stiffness x delta; turning at rate w, held back by damping x w. The joints
// do not feel each other.
TEST(JointDrives, PdTorqueIsZeroAtThePoseAndPullsBackWithTheStatedGains) {
  const FigureModel& model = builtModel();
  JointTorques drives = {};
  setFigureDrives(drives, model, 0, 0, 2, 7);  // diagonal 9: torso damping 12
  FigureState atPose, rest = {}, torques;
  for (int k = 0; k < jointCount; ++k) atPose[k] = demoTargets[k];
  pdJointTorques(torques, model.joints, rest, atPose, drives.torsoDamping);
  for (int k = 0; k < jointCount; ++k) EXPECT_EQ(torques[k], 0.0) << "joint " << k;

  for (int j = 0; j < jointCount; ++j) {
    const double damping = j == Torso ? 12.0 : 5.1;
    FigureState moved = atPose, turning = {};
    moved[j] += 0.25;
    turning[j] = -0.75;
    FigureState pulled, held;
    pdJointTorques(pulled, model.joints, rest, moved, drives.torsoDamping);
    pdJointTorques(held, model.joints, turning, atPose, drives.torsoDamping);
    for (int k = 0; k < jointCount; ++k) {
      EXPECT_NEAR(pulled[k], k == j ? -demoStiffness[j] * 0.25 : 0.0, 1e-12) << j << " " << k;
      EXPECT_NEAR(held[k], k == j ? damping * 0.75 : 0.0, 1e-12) << j << " " << k;
    }
  }

  // The Torso's start angle -1.57 lies just above its target.
  FigureState start = {};
  start[Torso] = -1.57;
  pdJointTorques(torques, model.joints, rest, start, drives.torsoDamping);
  EXPECT_NEAR(torques[Torso], -0.0398, 5e-5);
}

// The torso's damping grows along the crowd's diagonal: 3 at row 0, column 0, 21 at the far corner;
// under another model, its own base and slope.
TEST(JointDrives, TorsoDampingGrowsAlongTheDiagonal) {
  for (int row = 0; row < 10; ++row) {
    for (int column = 0; column < 10; column += 3) {
      JointTorques drives = {};
      setFigureDrives(drives, builtModel(), 0, 0, row, column);
      EXPECT_EQ(drives.torsoDamping, row + column + 3.0);
      FigureState turning = {}, angles = {}, torques;
      angles[Torso] = demoTargets[Torso];
      turning[Torso] = 1;
      pdJointTorques(torques, builtModel().joints, turning, angles, drives.torsoDamping);
      EXPECT_EQ(torques[Torso], -(row + column + 3.0)) << row << " " << column;
      // The lab's figure: 5 + 0.25 per diagonal.
      setFigureDrives(drives, labModel(), 0, 0, row, column);
      EXPECT_EQ(drives.torsoDamping, 5.0 + 0.25 * (row + column));
    }
  }
}

// Limb mode 0 drives the diagonals 10 to 18, mode 1 the diagonals 0 to 9, any other mode none.
// A driven figure's four upper limbs are pushed with 100 the way their pose leans (right limbs
// negative, left positive); nothing else is driven by the limb mode. The lab's figure pushes them
// the other way with 40.
TEST(JointDrives, LimbDrivesActOnTheirDiagonalsTheWayThePoseLeans) {
  const int upperLimbs[] = {RightUpperArm, LeftUpperArm, RightUpperLeg, LeftUpperLeg};
  JointTorques drives = {};
  FigureState& driveTorques = drives.driveTorques;
  for (int mode : {0, 1, 2, -1}) {
    for (int diagonal = 0; diagonal <= 18; ++diagonal) {
      const int row = diagonal < 10 ? diagonal : 9, column = diagonal - row;
      const bool driven = (mode == 0 && diagonal >= 10) || (mode == 1 && diagonal <= 9);
      for (const FigureModel* model : {&builtModel(), &labModel()}) {
        const double towardsPose = model == &builtModel() ? 100.0 : -40.0;
        for (int k = 0; k < jointCount; ++k) driveTorques[k] = 7.0;  // stale values
        driveTorques[Torso] = 0;
        setFigureDrives(drives, *model, mode, 0, row, column);
        for (int k = 0; k < jointCount; ++k) {
          bool upper = false;
          for (int u : upperLimbs) upper = upper || u == k;
          const double push =
              driven && upper ? towardsPose * std::copysign(1.0, demoTargets[k]) : 0.0;
          EXPECT_EQ(driveTorques[k], push)
              << "mode " << mode << ", diagonal " << diagonal << ", " << k;
        }
      }
    }
  }
}

// The torso mode gives the torso's drive its sign, or switches it off; other values keep it.
TEST(JointDrives, TorsoDriveTakesTheModesSignAndKeepsItsValueOtherwise) {
  JointTorques drives = {};
  const int modes[] = {1, 5, -1, 0};
  const double expected[] = {100.0, 100.0, -100.0, 0.0};
  for (int i = 0; i < 4; ++i) {
    setFigureDrives(drives, builtModel(), 0, modes[i], 3, 3);
    EXPECT_EQ(drives.driveTorques[Torso], expected[i]) << "torso mode " << modes[i];
  }
}

}  // namespace
