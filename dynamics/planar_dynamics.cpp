/*
 * Evaluates one figure's Hamilton's equations on the planar path into momentum and joint rates, in
 * the program's shared workspace or in one the caller supplies.
 */
#include "planar_dynamics.h"

#include "forward_dynamics.h"
#include "planar_passes.h"

void evaluateDerivativesPlanar(const FigureState& p, const FigureState& q,
                               FigureState& momentumRates, FigureState& jointRates) {
  evaluateDerivativesPlanar(programWorkspace, p, q, momentumRates, jointRates);
}

void evaluateDerivativesPlanar(FigureWorkspace& workspace, const FigureState& p,
                               const FigureState& q, FigureState& momentumRates,
                               FigureState& jointRates) {
  evaluatePlanar(workspace.planar, workspace.torques, p, q, momentumRates, jointRates);
}
