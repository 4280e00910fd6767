#include "implicit_pd.h"

#include "forward_dynamics.h"

void implicitPdStep(const FigureModel& model, FigureWorkspace& workspace, FigureState& p,
                    FigureState& q, double h) {
  FigureState dp, dq;
  evaluateDerivatives(model, workspace, p, q, dp, dq);
  // M(q) from the evaluation's own trigonometry at q.
  double m[jointCount][jointCount];
  massMatrixPass(m, workspace.bodies, model);
  implicitPdUpdate(p, q, m, dp, workspace.torques.pdTorques, model, workspace.torques.torsoDamping,
                   h);
}
