#pragma once

// What the page's energy plot draws, worked out from the history: the window of ticks on its time
// axis, the y axis held until a value leaves it, and for each pixel column the lowest and highest
// kinetic, potential and total energy of the ticks it covers, and of the work pushes put in.

#include <cstdint>

#include "energy_history.h"

constexpr int maxPlotColumns = 2048;
enum EnergySeries {
  kineticSeries,
  potentialSeries,
  totalSeries,
  pushWorkSeries,
  energySeriesCount
};

struct EnergyPlot {
  int windowTicks;          // the time axis's length
  std::uint64_t firstTick;  // the tick at its left end: the oldest held until the window fills
  int columns;
  // Per column and series (J); NaN where the column holds no tick yet.
  double lowest[energySeriesCount][maxPlotColumns];
  double highest[energySeriesCount][maxPlotColumns];
};

// Lays out the last windowTicks ticks of history over `columns` columns, and widens the
// history's held range to every value in the window from its tick fitFrom on.
void layOutEnergyPlot(EnergyPlot& plot, EnergyHistory& history, int windowTicks, int columns);

// Widens [low, high] (empty when low > high) to hold [least, most]: to multiples of a round step
// (1, 2 or 5 times a power of ten), with a margin, so that small growth does not move it again.
// Unchanged while [least, most] lies inside.
void holdRange(double& low, double& high, double least, double most);
