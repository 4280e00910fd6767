#pragma once

// The chosen figure record at each of the last ticks, for the page's plot and its download: the
// tick's simulated time, the figure's state and energy, the work pushes put into it; and the
// changes the plot marks among them, of the drives and of the lab's settings. The page appends the
// sample after every tick (page_loop.cpp); this file only keeps them.

#include <cstdint>

#include "figure_state.h"
#include "lab_settings.h"

// Ticks held: 688 s of simulated time at the demo's step, which is 30 s of real time at full speed
// (three ticks a display frame) on a display of up to 364 frames a second.
constexpr int energyHistoryLength = 32768;
constexpr int plotMarkLength = 64;

// What the plot marks when it changes.
struct PlotSettings {
  int limbMode;
  int torsoMode;
  LabSettings lab;
};

// Which of the settings a mark changed, one bit each.
enum PlotChange : int {
  limbChanged = 1,
  torsoChanged = 2,
  schemeChanged = 4,
  timeStepChanged = 8,
  gravityChanged = 16,
  gainScaleChanged = 32,
  driveTorqueChanged = 64,
};

// The settings as they were from `tick` on, and what changed then.
struct PlotMark {
  std::uint64_t tick;
  PlotSettings settings;
  int changed;  // PlotChange bits
};

// One tick of the chosen figure.
struct FigureSample {
  std::uint64_t tick;
  double time;          // s of simulated time since the start
  double kinetic;       // J
  double potential;     // J
  FigureState angles;   // rad
  FigureState momenta;  // generalized momenta
  double work;          // J: what pushes put into the figure since the history began
};

struct EnergyHistory {
  int record;                // 0 to 95, a figure on the sphere
  int count;                 // samples held, at most energyHistoryLength
  int newest;                // slot of the latest sample
  std::uint64_t newestTick;  // the tick of the latest sample; the samples are of consecutive ticks
  double time[energyHistoryLength];
  double kinetic[energyHistoryLength];
  double potential[energyHistoryLength];
  FigureState angles[energyHistoryLength];
  FigureState momenta[energyHistoryLength];
  double work[energyHistoryLength];
  // The marks seen, newest in slot newestMark; the settings of the latest sample.
  int markCount;
  int newestMark;
  PlotMark marks[plotMarkLength];
  PlotSettings settings;
  double pushWork;  // J the pushes have put into the figure so far: the latest sample's work
  // The plot's y axis (J), held until a value leaves it; empty (low > high) until the first plot.
  // It holds the values from tick fitFrom on: those before may lie outside.
  double rangeLow;
  double rangeHigh;
  std::uint64_t fitFrom;
};

// Forgets the samples, the marks and the plot's range; follows record from now on, with the
// settings as given.
void clearEnergyHistory(EnergyHistory& history, int record, const PlotSettings& settings);

// The plot's y axis fits again, to the values from `tick` on.
void refitEnergyRange(EnergyHistory& history, std::uint64_t tick);

// Appends the sample of the tick after the latest, stepped with `settings`, marking a change.
void appendSample(EnergyHistory& history, const FigureSample& sample, const PlotSettings& settings);

// The slot of the sample `age` ticks before the newest (0 the newest, up to count - 1).
int sampleSlot(const EnergyHistory& history, int age);

// The sample `age` ticks before the newest: its kinetic (which 1) or potential (which 2) energy,
// or the pushes' work so far (which 3).
double energyAt(const EnergyHistory& history, int age, int which);

// The mark `age` marks before the newest (0 the newest, up to markCount - 1).
const PlotMark& plotMarkAt(const EnergyHistory& history, int age);
