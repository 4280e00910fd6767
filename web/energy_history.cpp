#include "energy_history.h"

EnergyHistory energyHistory = {};

namespace {

// The ring slot `age` places before `newest`.
int slotBefore(int newest, int age, int length) {
  return ((newest - age) % length + length) % length;
}

}  // namespace

void clearEnergyHistory(EnergyHistory& history, int record, int limbMode, int torsoMode) {
  history.record = record;
  history.count = 0;
  history.newest = 0;
  history.newestTick = 0;
  history.switchCount = 0;
  history.newestSwitch = 0;
  history.limbMode = limbMode;
  history.torsoMode = torsoMode;
  history.rangeLow = 1;
  history.rangeHigh = -1;
}

void appendEnergy(EnergyHistory& history, std::uint64_t tick, double kinetic, double potential,
                  int limbMode, int torsoMode) {
  EnergyHistory& h = history;
  h.newest = h.count == 0 ? 0 : (h.newest + 1) % energyHistoryLength;
  if (h.count < energyHistoryLength) ++h.count;
  h.newestTick = tick;
  h.kinetic[h.newest] = kinetic;
  h.potential[h.newest] = potential;
  if (limbMode == h.limbMode && torsoMode == h.torsoMode) return;
  h.limbMode = limbMode;
  h.torsoMode = torsoMode;
  h.newestSwitch = h.switchCount == 0 ? 0 : (h.newestSwitch + 1) % driveSwitchLength;
  if (h.switchCount < driveSwitchLength) ++h.switchCount;
  h.switches[h.newestSwitch] = {tick, limbMode, torsoMode};
}

double energyAt(const EnergyHistory& history, int age, int which) {
  const int slot = slotBefore(history.newest, age, energyHistoryLength);
  return which == 1 ? history.kinetic[slot] : history.potential[slot];
}

const DriveSwitch& driveSwitchAt(const EnergyHistory& history, int age) {
  return history.switches[slotBefore(history.newestSwitch, age, driveSwitchLength)];
}
