#include "figure_step.h"

#include "forward_dynamics.h"
#include "joint_drives.h"

void stepFigure(const FigureModel& model, FigureWorkspace& workspace, FigureState& momenta,
                FigureState& angles, int limbMode, int torsoMode, int row, int column,
                Scheme scheme, double h) {
  setFigureDrives(workspace.torques, model, limbMode, torsoMode, row, column);
  advanceTick(
      scheme, momenta, angles,
      [&](const FigureState& p, const FigureState& q, FigureState& dp, FigureState& dq) {
        evaluateDerivatives(model, workspace, p, q, dp, dq);
      },
      h);
}
