/*
 * Steps one figure through a scheme. FigureEvaluation forwards each evaluation to
 * evaluateDerivatives. implicitUpdate reuses the bodies' trigonometry and PD torques that the
 * previous evaluation left in the workspace, so an evaluation must come first.
 */
#include "figure_step.h"

#include "forward_dynamics.h"
#include "implicit_pd.h"
#include "joint_drives.h"

void stepFigure(const FigureModel& model, FigureWorkspace& workspace, FigureState& momenta,
                FigureState& angles, int limbMode, int torsoMode, int row, int column,
                Scheme scheme, double h) {
  // Drives go into the workspace before the tick, because every evaluation reads them.
  setFigureDrives(workspace.torques, model, limbMode, torsoMode, row, column);
  advanceTick(scheme, momenta, angles, FigureEvaluation{model, workspace}, h);
}

void FigureEvaluation::operator()(const FigureState& p, const FigureState& q,
                                  FigureState& momentumRates, FigureState& jointRates) {
  evaluateDerivatives(model, workspace, p, q, momentumRates, jointRates);
}

void FigureEvaluation::implicitUpdate(FigureState& p, FigureState& q,
                                      const FigureState& momentumRates, double h) {
  double m[jointCount][jointCount];
  // M(q) comes from the bodies' records of the last evaluation, so it matches q only if that call
  // saw this q.
  massMatrixPass(m, workspace.bodies, model);
  implicitPdUpdate(p, q, m, momentumRates, workspace.torques.pdTorques, model,
                   workspace.torques.torsoDamping, h);
}
