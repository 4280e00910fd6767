#include "energy_history.h"

#include "crowd.h"
#include "figure_energy.h"
#include "idle_tick.h"

EnergyHistory energyHistory = {};

void recordEnergy() {
  EnergyHistory& h = energyHistory;
  h.newest = h.count == 0 ? 0 : (h.newest + 1) % energyHistoryLength;
  if (h.count < energyHistoryLength) ++h.count;
  h.tick[h.newest] = tickCount;
  figureEnergy(h.kinetic[h.newest], h.potential[h.newest], jointMomenta[h.record],
               jointAngles[h.record]);
}

void clearEnergyHistory(int record) {
  energyHistory.record = record;
  energyHistory.count = 0;
  energyHistory.newest = 0;
}
