/*
 * Evaluates one figure's Hamilton's equations, adding the push's generalized forces only when a
 * push is applied.
 */
#include "forward_dynamics.h"

#include "body_point.h"
#include "planar_passes.h"
#include "sine_table.h"

void evaluateDerivatives(const FigureModel& model, FigureWorkspace& workspace, const FigureState& p,
                         const FigureState& q, FigureState& momentumRates,
                         FigureState& jointRates) {
  // The table is copied into a local before the passes run.
  const SineTable table = *model.sineTable;
  evaluatePlanar(model, table, workspace.bodies, workspace.torques, p, q, momentumRates,
                 jointRates);
  // A figure nobody pushes gets no addition at all, not even of zeros.
  if (workspace.push.applied) {
    // Reuses the sines and cosines the planar pass just stored, with no second table lookup.
    double sinQ[jointCount], cosQ[jointCount];
    for (int k = 0; k < jointCount; ++k) {
      sinQ[k] = workspace.bodies[k].sinQ;
      cosQ[k] = workspace.bodies[k].cosQ;
    }
    addPushTorques(momentumRates, model, sinQ, cosQ, workspace.push);
  }
}
