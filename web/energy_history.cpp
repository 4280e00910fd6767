#include "energy_history.h"

#include "demo_state.h"
#include "figure_energy.h"
#include "forward_dynamics.h"
#include "idle_tick.h"

EnergyHistory energyHistory = {};

// The energy's own evaluations, apart from the crowd's.
static FigureWorkspace energyWorkspace;

void recordEnergy() {
  EnergyHistory& h = energyHistory;
  h.newest = h.count == 0 ? 0 : (h.newest + 1) % energyHistoryLength;
  if (h.count < energyHistoryLength) ++h.count;
  h.tick[h.newest] = tickCount;
  figureEnergy(figureModel, energyWorkspace, h.kinetic[h.newest], h.potential[h.newest],
               crowd.jointMomenta[h.record], crowd.jointAngles[h.record]);
}

void clearEnergyHistory(int record) {
  energyHistory.record = record;
  energyHistory.count = 0;
  energyHistory.newest = 0;
}
