/*
 * Turns the energy history into what the plot draws. layOutEnergyPlot picks a window of the latest
 * ticks and spreads it over pixel columns. For each column and each of the four series (kinetic,
 * potential, total, push work) it keeps the lowest and highest finite value. It then calls
 * holdRange, which widens the history's y range to round steps with a margin. The range lives in
 * the history across frames, so the axis moves only when a value leaves it or after
 * refitEnergyRange.
 */
#include "energy_plot.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// 1, 2 or 5 times a power of ten, the first at least `atLeast` (from a millijoule up: the plot
// never needs finer).
double roundStep(double atLeast) {
  // Steps go 0.001, 0.002, 0.005, 0.01 and so on; atLeast 2.5 gives 5. holdRange always passes at
  // least 0.25.
  for (double power = 1e-3;; power *= 10) {
    for (const double m : {1.0, 2.0, 5.0}) {
      if (m * power >= atLeast) return m * power;
    }
  }
}

}  // namespace

void holdRange(double& low, double& high, double least, double most) {
  // With no finite values, least stays infinity and most stays -infinity; the test fails, and NaN
  // bounds fail it too.
  if (!(least <= most)) return;  // nothing finite to hold
  const bool empty = low > high;
  // A range that already holds the values is left as it is, so the axis stays still from frame to
  // frame.
  if (!empty && least >= low && most <= high) return;
  const double a = empty ? least : std::min(least, low);
  const double b = empty ? most : std::max(most, high);
  // The span is at least 1 J. Example: a = 0, b = 12 gives span 12 and step roundStep(3) = 5, so
  // low = floor(-1.2 / 5) * 5 = -5 and high = ceil(13.2 / 5) * 5 = 15.
  const double span = std::max(b - a, 1.0);
  // A tenth of the span either side, then out to the step of about a quarter of it.
  const double step = roundStep(span / 4);
  low = std::floor((a - span / 10) / step) * step;
  high = std::ceil((b + span / 10) / step) * step;
}

void layOutEnergyPlot(EnergyPlot& plot, EnergyHistory& history, int windowTicks, int columns) {
  const EnergyHistory& h = history;
  // At least 2 ticks and 1 column, and no more than the history or the plot arrays can hold.
  plot.windowTicks = std::clamp(windowTicks, 2, energyHistoryLength);
  plot.columns = std::clamp(columns, 1, maxPlotColumns);
  const int shown = std::min(h.count, plot.windowTicks);
  // Until the window fills, the left end is the oldest held tick. After that it is the window's
  // start: newestTick 100 with windowTicks 20 gives firstTick 81.
  plot.firstTick = h.count == 0 ? 0 : h.newestTick + 1 - static_cast<std::uint64_t>(h.count);
  if (h.count > plot.windowTicks) plot.firstTick = h.newestTick + 1 - plot.windowTicks;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int s = 0; s < energySeriesCount; ++s) {
    // Only the columns in use are reset; NaN marks a column that no tick has reached yet.
    std::fill(plot.lowest[s], plot.lowest[s] + plot.columns, nan);
    std::fill(plot.highest[s], plot.highest[s] + plot.columns, nan);
  }
  double least = std::numeric_limits<double>::infinity();
  double most = -least;
  // Walks from the oldest shown tick to the newest.
  for (int age = shown - 1; age >= 0; --age) {
    const std::uint64_t tick = h.newestTick - static_cast<std::uint64_t>(age);
    // The tick's offset from firstTick is always below windowTicks, so the column is below
    // columns. With 20 ticks over 10 columns, offset 7 goes to column 3.
    const int column = static_cast<int>((tick - plot.firstTick) * plot.columns / plot.windowTicks);
    const double kinetic = energyAt(h, age, 1);
    const double potential = energyAt(h, age, 2);
    const double values[energySeriesCount] = {kinetic, potential, kinetic + potential,
                                              energyAt(h, age, 3)};
    for (int s = 0; s < energySeriesCount; ++s) {
      const double v = values[s];
      if (!std::isfinite(v)) continue;  // a figure blown up leaves a gap
      double& lo = plot.lowest[s][column];
      double& hi = plot.highest[s][column];
      lo = std::isnan(lo) ? v : std::min(lo, v);
      hi = std::isnan(hi) ? v : std::max(hi, v);
      // Values before fitFrom are still drawn but do not widen the y range.
      if (tick < h.fitFrom) continue;
      least = std::min(least, v);
      most = std::max(most, v);
    }
  }
  // Writes into the history, so the widened range carries over to the next layout.
  holdRange(history.rangeLow, history.rangeHigh, least, most);
}
