#pragma once

// The energy of one chosen figure record at each of the last ticks, for the page's plot: the
// dynamics' own energy function, evaluated after every tick.

#include <cstdint>

constexpr int energyHistoryLength = 480;  // ticks: about ten seconds of simulated time

struct EnergyHistory {
  int record;  // 0 to 95, a figure on the sphere
  int count;   // samples held, at most energyHistoryLength
  int newest;  // slot of the latest sample
  std::uint64_t tick[energyHistoryLength];
  double kinetic[energyHistoryLength];
  double potential[energyHistoryLength];
};
extern EnergyHistory energyHistory;

// Appends the chosen record's energy at the current tick.
void recordEnergy();

// Forgets the samples and follows record from now on.
void clearEnergyHistory(int record);
