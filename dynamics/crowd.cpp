#include "crowd.h"

#include "crowd_lanes.h"
#include "initial_momenta.h"

void startingPose(FigureState& angles) {
  // The Torso starts at exactly -1.57, a little off its drive target of -1.570796.
  for (int k = 0; k < jointCount; ++k) {
    angles[k] = 0.0;
  }
  angles[Torso] = -1.57;
}

void startCrowd(Crowd& crowd, const FigureModel& model, const FigureState rates[figureCount]) {
  crowd.model = model;
  crowd.scheme = Scheme::Demo;
  crowd.timeStep = timeStep;
  for (int i = 0; i < figureCount; ++i) {
    startingPose(crowd.jointAngles[i]);
    momentaFromRates(crowd.model, crowd.jointMomenta[i], crowd.jointAngles[i], rates[i]);
    crowd.forces[i] = AppliedForce{};
  }
  crowd.limbDriveMode = 0;
  crowd.torsoDriveMode = 0;
  crowd.laneWidth = 0;
  crowd.threads = 0;
  crowd.torques = JointTorques{};
}

void stepCrowd(Crowd& crowd) {
  // Whole lane groups go to the pool; the range that ends the crowd also takes the figures left
  // over. Every range starts from the crowd's drives, as every figure of a one-thread tick does
  // (a torso mode other than -1, 0 or 1 keeps the torso's drive from figure to figure).
  const int lanes = crowdLaneWidth(crowd.laneWidth);
  const int groups = figureCount / lanes;
  int lastWorker = 0;
  auto stepRange = [&](int begin, int end, int worker) {
    FigureWorkspace& workspace = crowd.workspaces[worker];
    workspace.torques = crowd.torques;
    const int last = end == groups ? figureCount : lanes * end;
    stepFigureRange(crowd.model, workspace, crowd.jointMomenta, crowd.jointAngles,
                    crowd.limbDriveMode, crowd.torsoDriveMode, crowd.scheme, crowd.timeStep, lanes,
                    lanes * begin, last, crowd.forces);
    if (end == groups) {
      lastWorker = worker;
    }
  };
  parallelFor(groups, 1, stepRange, crowd.threads);
  // The last figure's drives and PD torques, as after a one-thread tick.
  crowd.torques = crowd.workspaces[lastWorker].torques;
}
