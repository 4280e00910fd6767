/*
 * Steps one figure by a tick: sets its drive torques from its modes and place, then advances its
 * momenta and angles in place by two steps of h, each evaluation reading the workspace.
 */
#include "time_integration.h"

#include "forward_dynamics.h"
#include "joint_drives.h"

void stepFigure(FigureWorkspace& workspace, FigureState& momenta, FigureState& angles, int limbMode,
                int torsoMode, int row, int column, double h) {
  // Set first, so every evaluation of the tick sees this figure's torques.
  setFigureDrives(workspace.torques, limbMode, torsoMode, row, column);
  advanceTwoSteps(
      momenta, angles,
      [&workspace](const FigureState& p, const FigureState& q, FigureState& dp, FigureState& dq) {
        evaluateDerivatives(workspace, p, q, dp, dq);
      },
      h);
}

void stepFigure(FigureState& momenta, FigureState& angles, int limbMode, int torsoMode, int row,
                int column, double h) {
  // The same tick on programWorkspace.
  stepFigure(programWorkspace, momenta, angles, limbMode, torsoMode, row, column, h);
}
