/*
 * Evaluates once, then hands the rates to implicitUpdate.
 */
#include "implicit_pd.h"

#include "figure_step.h"

void implicitPdStep(const FigureModel& model, FigureWorkspace& workspace, FigureState& p,
                    FigureState& q, double h) {
  FigureEvaluation evaluate{model, workspace};
  FigureState dp, dq;
  evaluate(p, q, dp, dq);
  evaluate.implicitUpdate(p, q, dp, h);
}
