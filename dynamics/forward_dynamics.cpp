#include "forward_dynamics.h"

#include "planar_passes.h"
#include "sine_table.h"

void evaluateDerivatives(const FigureModel& model, FigureWorkspace& workspace, const FigureState& p,
                         const FigureState& q, FigureState& momentumRates,
                         FigureState& jointRates) {
  const SineTable table = *model.sineTable;
  evaluatePlanar(model, table, workspace.bodies, workspace.torques, p, q, momentumRates,
                 jointRates);
}
