#include "crowd.h"

#include "crowd_lanes.h"
#include "crowd_threads.h"
#include "figure_model.h"
#include "forward_dynamics.h"
#include "initial_momenta.h"
#include "joint_drives.h"
#include "time_integration.h"

FigureState jointAngles[figureCount];
FigureState jointMomenta[figureCount];
FigureState initialJointRates[figureCount];

void startingPose(FigureState& angles) {
  // The Torso starts at exactly -1.57, a little off its drive target of -1.570796.
  for (int k = 0; k < jointCount; ++k) {
    angles[k] = 0.0;
  }
  angles[Torso] = -1.57;
}

static void startingAngles(FigureState angles[figureCount]) {
  for (int i = 0; i < figureCount; ++i) {
    startingPose(angles[i]);
  }
}

static void startingMomenta(FigureState momenta[figureCount], const FigureState angles[figureCount],
                            const FigureState rates[figureCount]) {
  for (int i = 0; i < figureCount; ++i) {
    momentaFromRates(momenta[i], angles[i], rates[i]);
  }
}

void setUpCrowd() {
  for (FigureState& rates : initialJointRates) {
    for (int k = 0; k < jointCount; ++k) {
      rates[k] = 0.0;
    }
  }
  startingAngles(jointAngles);
  buildFigureModel();
  startingMomenta(jointMomenta, jointAngles, initialJointRates);
}

void startCrowd(FigureState momenta[figureCount], FigureState angles[figureCount]) {
  static const FigureState atRest[figureCount] = {};
  startingAngles(angles);
  startingMomenta(momenta, angles, atRest);
}

void stepFigure(FigureWorkspace& workspace, FigureState& momenta, FigureState& angles, int limbMode,
                int torsoMode, int row, int column, double h) {
  setFigureDrives(workspace.torques, limbMode, torsoMode, row, column);
  workspace.lanesStepped = 1;
  advanceTwoSteps(
      momenta, angles,
      [&workspace](const FigureState& p, const FigureState& q, FigureState& dp, FigureState& dq) {
        evaluateDerivatives(workspace, p, q, dp, dq);
      },
      h);
}

void stepFigure(FigureState& momenta, FigureState& angles, int limbMode, int torsoMode, int row,
                int column, double h) {
  stepFigure(programWorkspace, momenta, angles, limbMode, torsoMode, row, column, h);
}

void stepCrowd(FigureWorkspace& workspace, FigureState momenta[figureCount],
               FigureState angles[figureCount], int limbDriveMode, int torsoDriveMode, double h) {
  stepCrowdOnThreads(workspace, momenta, angles, limbDriveMode, torsoDriveMode, h);
}

void stepCrowd(int limbDriveMode, int torsoDriveMode, double h) {
  stepCrowd(programWorkspace, jointMomenta, jointAngles, limbDriveMode, torsoDriveMode, h);
}
