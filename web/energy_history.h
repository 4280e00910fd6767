#pragma once

// The energy of one chosen figure record at each of the last ticks, and the drive switches among
// them, for the page's plot. The page appends the dynamics' own energy of the figure after every
// tick (page_loop.cpp); this file only keeps the samples.

#include <cstdint>

// Ticks held: 688 s of simulated time, which is 30 s of real time at full speed (three ticks a
// display frame) on a display of up to 364 frames a second.
constexpr int energyHistoryLength = 32768;
constexpr int driveSwitchLength = 64;

// The drives as they were from `tick` on.
struct DriveSwitch {
  std::uint64_t tick;
  int limbMode;
  int torsoMode;
};

struct EnergyHistory {
  int record;                // 0 to 95, a figure on the sphere
  int count;                 // samples held, at most energyHistoryLength
  int newest;                // slot of the latest sample
  std::uint64_t newestTick;  // the tick of the latest sample; the samples are of consecutive ticks
  double kinetic[energyHistoryLength];    // J
  double potential[energyHistoryLength];  // J
  // The drive switches seen, newest in slot newestSwitch; the modes of the latest sample.
  int switchCount;
  int newestSwitch;
  DriveSwitch switches[driveSwitchLength];
  int limbMode;
  int torsoMode;
  // The plot's y axis (J), held until a value leaves it; empty (low > high) until the first plot.
  double rangeLow;
  double rangeHigh;
};
extern EnergyHistory energyHistory;

// Forgets the samples, the switches and the plot's range; follows record from now on, with the
// drives as given.
void clearEnergyHistory(EnergyHistory& history, int record, int limbMode, int torsoMode);

// Appends the sample of `tick` (the one after the latest), noting a switch of the drives.
void appendEnergy(EnergyHistory& history, std::uint64_t tick, double kinetic, double potential,
                  int limbMode, int torsoMode);

// The sample `age` ticks before the newest (0 the newest, up to count - 1): its kinetic (which
// 1) or potential (which 2) energy.
double energyAt(const EnergyHistory& history, int age, int which);

// The switch `age` switches before the newest (0 the newest, up to switchCount - 1).
const DriveSwitch& driveSwitchAt(const EnergyHistory& history, int age);
