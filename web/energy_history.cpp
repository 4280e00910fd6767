/*
 * Keeps the chosen figure's recent samples and the settings marks in two ring buffers.
 * appendSample moves the newest slot forward, overwrites the oldest sample once the buffer is
 * full, and adds a mark only when the settings differ from the last sample's. sampleSlot, energyAt
 * and plotMarkAt read by age counted back from the newest entry. clearEnergyHistory empties both
 * rings and the plot's y range, so the next layout fits the range again.
 */
#include "energy_history.h"

namespace {

// The ring slot `age` places before `newest`.
int slotBefore(int newest, int age, int length) {
  // C++ % keeps the sign of its left operand, so the length is added back before the second %:
  // newest 2, age 5, length 8 gives -3 % 8 = -3, then 5 % 8 = 5.
  return ((newest - age) % length + length) % length;
}

// The settings that differ, as PlotChange bits.
int changesBetween(const PlotSettings& a, const PlotSettings& b) {
  // Each differing setting adds its own bit: a changed limb mode and gravity give 1 | 16 = 17, and
  // equal settings give 0.
  return (a.limbMode != b.limbMode ? limbChanged : 0) |
         (a.torsoMode != b.torsoMode ? torsoChanged : 0) |
         (a.lab.scheme != b.lab.scheme ? schemeChanged : 0) |
         (a.lab.timeStep != b.lab.timeStep ? timeStepChanged : 0) |
         (a.lab.gravity != b.lab.gravity ? gravityChanged : 0) |
         (a.lab.gainScale != b.lab.gainScale ? gainScaleChanged : 0) |
         (a.lab.driveTorque != b.lab.driveTorque ? driveTorqueChanged : 0);
}

}  // namespace

void clearEnergyHistory(EnergyHistory& history, int record, const PlotSettings& settings) {
  history.record = record;
  // A count of 0 makes the next appendSample put its sample in slot 0, whatever newest holds.
  history.count = 0;
  history.newest = 0;
  history.newestTick = 0;
  history.markCount = 0;
  history.newestMark = 0;
  // Marks are compared against these settings, so the first sample after a clear is marked only if
  // its settings differ from these.
  history.settings = settings;
  history.pushWork = 0;
  // A range refit from tick 0 is empty, so the next layout fits the y axis to every held value.
  refitEnergyRange(history, 0);
}

void refitEnergyRange(EnergyHistory& history, std::uint64_t tick) {
  // A low above high means the range is empty, and holdRange then takes the values as they come.
  history.rangeLow = 1;
  history.rangeHigh = -1;
  history.fitFrom = tick;
}

void appendSample(EnergyHistory& history, const FigureSample& sample,
                  const PlotSettings& settings) {
  EnergyHistory& h = history;
  // The first sample goes to slot 0; after that the slot moves forward and wraps, so a full ring
  // overwrites its oldest sample.
  h.newest = h.count == 0 ? 0 : (h.newest + 1) % energyHistoryLength;
  // The count stops at energyHistoryLength, and any age up to count - 1 then names a held sample.
  if (h.count < energyHistoryLength) ++h.count;
  h.newestTick = sample.tick;
  h.time[h.newest] = sample.time;
  h.kinetic[h.newest] = sample.kinetic;
  h.potential[h.newest] = sample.potential;
  h.angles[h.newest] = sample.angles;
  h.momenta[h.newest] = sample.momenta;
  h.work[h.newest] = sample.work;
  // The mark compares against the settings of the previous sample, and h.settings is updated only
  // when they differ.
  const int changed = changesBetween(h.settings, settings);
  if (changed == 0) return;
  h.settings = settings;
  // The mark ring fills and wraps like the sample ring and keeps the last plotMarkLength changes.
  h.newestMark = h.markCount == 0 ? 0 : (h.newestMark + 1) % plotMarkLength;
  if (h.markCount < plotMarkLength) ++h.markCount;
  h.marks[h.newestMark] = {sample.tick, settings, changed};
}

int sampleSlot(const EnergyHistory& history, int age) {
  return slotBefore(history.newest, age, energyHistoryLength);
}

double energyAt(const EnergyHistory& history, int age, int which) {
  const int slot = sampleSlot(history, age);
  // Any `which` other than 1 or 2 returns the pushes' work.
  return which == 1   ? history.kinetic[slot]
         : which == 2 ? history.potential[slot]
                      : history.work[slot];
}

const PlotMark& plotMarkAt(const EnergyHistory& history, int age) {
  // Age 0 is the newest mark.
  return history.marks[slotBefore(history.newestMark, age, plotMarkLength)];
}
