// The page's energy plot worked out from its history, natively: the window of ticks, each
// column's lowest and highest values, the changes it marks, and the y axis that holds its range.

#include "energy_plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// The demo's lab settings with the drives as given.
PlotSettings drives(int limbMode, int torsoMode) {
  return {limbMode, torsoMode, {Scheme::Demo, 0.0105, 9.80665, 1, 100}};
}

// The sample of tick t: kinetic k, potential v, and t in its first angle and its last momentum.
FigureSample sampleOf(int t, double k, double v) {
  FigureSample sample = {static_cast<std::uint64_t>(t), 0.021 * t, k, v, {}, {}, 0};
  sample.angles[0] = t;
  sample.momenta[jointCount - 1] = -t;
  return sample;
}

// A history of `ticks` samples from tick 1 on: kinetic k(t), potential v(t), and the torso drive
// switched on at tick switchAt.
std::unique_ptr<EnergyHistory> historyOf(int ticks, double (*k)(int), double (*v)(int),
                                         int switchAt = 0) {
  auto h = std::make_unique<EnergyHistory>();
  clearEnergyHistory(*h, 7, drives(0, 0));
  for (int t = 1; t <= ticks; ++t)
    appendSample(*h, sampleOf(t, k(t), v(t)), drives(0, switchAt && t >= switchAt ? 1 : 0));
  return h;
}

double ramp(int t) { return t; }
double minusTwice(int t) { return -2.0 * t; }

TEST(EnergyPlot, ColumnsHoldTheLowestAndHighestOfTheirTicks) {
  auto h = historyOf(10, ramp, minusTwice);
  auto plot = std::make_unique<EnergyPlot>();
  layOutEnergyPlot(*plot, *h, 10, 5);  // two ticks a column: 1-2, 3-4, ...
  EXPECT_EQ(plot->firstTick, 1u);
  for (int c = 0; c < 5; ++c) {
    const double t0 = 2 * c + 1, t1 = 2 * c + 2;
    EXPECT_EQ(plot->lowest[kineticSeries][c], t0);
    EXPECT_EQ(plot->highest[kineticSeries][c], t1);
    EXPECT_EQ(plot->lowest[potentialSeries][c], -2 * t1);
    EXPECT_EQ(plot->highest[totalSeries][c], -t0);
  }
}

TEST(EnergyPlot, AYoungHistoryFillsFromTheLeftAndAnOldOneShowsItsLastWindow) {
  auto plot = std::make_unique<EnergyPlot>();
  auto young = historyOf(6, ramp, minusTwice);
  layOutEnergyPlot(*plot, *young, 12, 6);
  EXPECT_EQ(plot->firstTick, 1u);
  EXPECT_FALSE(std::isnan(plot->lowest[kineticSeries][2]));
  EXPECT_TRUE(std::isnan(plot->lowest[kineticSeries][3]));  // ticks 7 to 12 are still to come

  auto old = historyOf(100, ramp, minusTwice);
  layOutEnergyPlot(*plot, *old, 12, 6);
  EXPECT_EQ(plot->firstTick, 89u);
  EXPECT_EQ(plot->lowest[kineticSeries][0], 89);
  EXPECT_EQ(plot->highest[kineticSeries][5], 100);
}

// The download reads each tick's state with its energy, the oldest held first.
TEST(EnergyPlot, AFullHistoryForgetsItsOldestTicks) {
  auto h = historyOf(energyHistoryLength + 5, ramp, minusTwice);
  EXPECT_EQ(h->count, energyHistoryLength);
  EXPECT_EQ(energyAt(*h, 0, 1), energyHistoryLength + 5);
  EXPECT_EQ(energyAt(*h, energyHistoryLength - 1, 1), 6);
  for (const int age : {0, 4, 5, energyHistoryLength - 1}) {
    const int t = energyHistoryLength + 5 - age;
    const int slot = sampleSlot(*h, age);
    EXPECT_EQ(h->angles[slot][0], t) << age;
    EXPECT_EQ(h->momenta[slot][jointCount - 1], -t) << age;
    EXPECT_EQ(h->time[slot], 0.021 * t) << age;
    EXPECT_EQ(h->potential[slot], -2.0 * t) << age;
  }
}

TEST(EnergyPlot, MarksEachDriveSwitchAtTheFirstTickWithTheNewDrives) {
  auto h = historyOf(50, ramp, minusTwice, 20);
  ASSERT_EQ(h->markCount, 1);
  EXPECT_EQ(plotMarkAt(*h, 0).tick, 20u);
  EXPECT_EQ(plotMarkAt(*h, 0).settings.torsoMode, 1);
  EXPECT_EQ(plotMarkAt(*h, 0).changed, torsoChanged);
  clearEnergyHistory(*h, 3, drives(0, 1));
  appendSample(*h, sampleOf(51, 0, 0), drives(0, 1));  // as the history started: no mark
  EXPECT_EQ(h->markCount, 0);
}

// Each setting of the lab changed alone is marked as that one, at the first tick it steps; a
// tick with several changes is one mark.
TEST(EnergyPlot, MarksEachChangeOfTheLabAsWhatChanged) {
  struct Case {
    void (*change)(LabSettings&);
    int changed;
  };
  const Case cases[] = {
      {[](LabSettings& s) { s.scheme = Scheme::Rk4; }, schemeChanged},
      {[](LabSettings& s) { s.timeStep = 0.02; }, timeStepChanged},
      {[](LabSettings& s) { s.gravity = 1.62; }, gravityChanged},
      {[](LabSettings& s) { s.gainScale = 0.5; }, gainScaleChanged},
      {[](LabSettings& s) { s.driveTorque = 0; }, driveTorqueChanged},
      {[](LabSettings& s) {
         s.gravity = 0;
         s.timeStep = 0.001;
       },
       gravityChanged | timeStepChanged},
  };
  for (const Case& c : cases) {
    auto h = historyOf(10, ramp, minusTwice);
    PlotSettings changed = drives(0, 0);
    c.change(changed.lab);
    for (int t = 11; t <= 20; ++t) appendSample(*h, sampleOf(t, 0, 0), changed);
    ASSERT_EQ(h->markCount, 1) << c.changed;
    EXPECT_EQ(plotMarkAt(*h, 0).tick, 11u);
    EXPECT_EQ(plotMarkAt(*h, 0).changed, c.changed);
    appendSample(*h, sampleOf(21, 0, 0), drives(1, 0));  // back, with the limbs switched
    EXPECT_EQ(plotMarkAt(*h, 0).changed, c.changed | limbChanged);
  }
}

// The axis holds every value shown, on round numbers; it stays while the values stay inside and
// only widens when one leaves it.
TEST(EnergyPlot, TheAxisHoldsItsRangeUntilAValueLeavesIt) {
  struct Case {
    double least, most;
    bool moves;
  };
  const Case steps[] = {
      {-155.2, -120.4, true},                         // the first values: a range to hold them
      {-150, -125, false},                            // inside: the axis stays
      {-154, -121, false},    {-155.2, -37.3, true},  // the torso drive pumps energy in: wider
      {-100, -60, false},  // the values move up: the axis keeps the old ones comparable
      {-300, -37.3, true},
  };
  double low = 1, high = -1;
  for (const Case& step : steps) {
    const double oldLow = low, oldHigh = high;
    holdRange(low, high, step.least, step.most);
    EXPECT_LE(low, step.least);
    EXPECT_GE(high, step.most);
    EXPECT_EQ(low != oldLow || high != oldHigh, step.moves) << step.least << " .. " << step.most;
    if (oldLow <= oldHigh) {
      EXPECT_LE(low, oldLow);
      EXPECT_GE(high, oldHigh);
    }
    // Round ends: whole multiples of 1, 2 or 5 times a power of ten no finer than a tenth of
    // the span.
    const double span = high - low;
    const double power = std::pow(10.0, std::floor(std::log10(span / 10)));
    const bool round =
        std::fmod(std::abs(low), power) < 1e-9 && std::fmod(std::abs(high), power) < 1e-9;
    EXPECT_TRUE(round) << low << " .. " << high;
  }
  holdRange(low, high, NAN, NAN);  // a figure blown up moves nothing
  EXPECT_LE(low, -300);
  EXPECT_TRUE(std::isfinite(low) && std::isfinite(high));
}

// Laid out again after the values have moved inside, the plot keeps its axis.
TEST(EnergyPlot, ALayoutKeepsTheAxisOfTheOneBefore) {
  auto h = historyOf(10, ramp, minusTwice);
  auto plot = std::make_unique<EnergyPlot>();
  layOutEnergyPlot(*plot, *h, 10, 5);
  const double low = h->rangeLow, high = h->rangeHigh;
  for (int t = 11; t <= 30; ++t)
    appendSample(*h, sampleOf(t, 5, -5), drives(0, 0));  // oldest leave
  layOutEnergyPlot(*plot, *h, 10, 5);
  EXPECT_EQ(h->rangeLow, low);
  EXPECT_EQ(h->rangeHigh, high);
}

// A blow-up's values (1e56 J) then, from tick 21 on, the figure back near 10 J: fitted again from
// tick 21, the axis holds the values from there and drops the blow-up's, which stay in their
// columns; cleared, the history fits again from its first tick.
TEST(EnergyPlot, RefittedTheAxisHoldsOnlyTheValuesFromThen) {
  auto h = std::make_unique<EnergyHistory>();
  clearEnergyHistory(*h, 7, drives(0, 0));
  for (int t = 1; t <= 30; ++t) appendSample(*h, sampleOf(t, t <= 20 ? 1e56 : 10, 0), drives(0, 0));
  auto plot = std::make_unique<EnergyPlot>();
  layOutEnergyPlot(*plot, *h, 30, 30);
  EXPECT_GE(h->rangeHigh, 1e56);
  refitEnergyRange(*h, 21);
  layOutEnergyPlot(*plot, *h, 30, 30);
  EXPECT_LE(h->rangeLow, 10);
  EXPECT_GE(h->rangeHigh, 10);
  EXPECT_LT(h->rangeHigh - h->rangeLow, 100);
  EXPECT_EQ(plot->highest[kineticSeries][0], 1e56);
  clearEnergyHistory(*h, 7, drives(0, 0));
  appendSample(*h, sampleOf(1, 1e56, 0), drives(0, 0));
  layOutEnergyPlot(*plot, *h, 30, 30);
  EXPECT_GE(h->rangeHigh, 1e56);
}

}  // namespace
