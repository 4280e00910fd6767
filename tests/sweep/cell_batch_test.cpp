// A batch of cells against each cell's figure stepped alone, bit for bit.
#include "cell_batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "crowd.h"
#include "crowd_lanes.h"
#include "figure_energy.h"
#include "figure_step.h"
#include "forward_dynamics.h"
#include "initial_momenta.h"
#include "scheme_cases.h"

namespace {

constexpr long long ticks = 60;

// A cell's figure stepped alone with stepFigure from the start-up state, summed up the plain way,
// and the largest kinetic energy over the ticks a settled cell must stay below the threshold in
// (infinite once a value is NaN).
struct Alone {
  CellOutcome outcome;
  double largestLateKinetic;
};

Alone stepAlone(const ModelParameters& parameters, const SweepCell& cell) {
  ModelParameters scaled;
  scaleGains(scaled, parameters, cell.gainScale);
  FigureModel model;
  buildFigureModel(model, scaled);
  auto workspace = std::make_unique<FigureWorkspace>();
  FigureState p, q;
  startingPose(q);
  momentaFromRates(model, p, q, ratesAtRest[cell.record]);
  Alone alone{{true, 0.0, 0.0, 0.0, false}, 0.0};
  CellOutcome& outcome = alone.outcome;
  double kinetic = 0.0, potential = 0.0;
  for (long long tick = 0; tick < ticks; ++tick) {
    stepFigure(model, *workspace, p, q, cell.limbDriveMode, cell.torsoDriveMode,
               cell.record / crowdColumns, cell.record % crowdColumns, cell.scheme, cell.timeStep);
    for (int k = 0; k < jointCount; ++k) {
      outcome.finite = outcome.finite && std::isfinite(q[k]) && std::isfinite(p[k]);
      outcome.maxAbsAngle = std::fmax(outcome.maxAbsAngle, std::fabs(q[k]));
      outcome.maxAbsMomentum = std::fmax(outcome.maxAbsMomentum, std::fabs(p[k]));
    }
    if (tick >= ticks - settlingTicks(ticks)) {
      figureEnergy(model, *workspace, kinetic, potential, p, q);
      alone.largestLateKinetic = std::isnan(kinetic) ? std::numeric_limits<double>::infinity()
                                                     : std::max(alone.largestLateKinetic, kinetic);
    }
  }
  if (!outcome.finite) {
    outcome.maxAbsAngle = outcome.maxAbsMomentum = std::numeric_limits<double>::infinity();
    kinetic = std::numeric_limits<double>::quiet_NaN();
  }
  outcome.finalKineticEnergy = kinetic;
  return alone;
}

bool sameBits(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof(double)) == 0;
}

// Thirteen cells of one model, gain scale, scheme and drive modes, every one with its own step and
// record, one of them blowing up among its neighbours in the first group: at any width some are
// left over for narrower groups and one steps alone. Interleaved with them, cells of another gain
// scale and other drive modes, and two cells of the same record.
std::vector<SweepCell> mixedCells(Scheme scheme) {
  // The explicit schemes blow up at 0.2 s; the scheme implicit in the PD torques stays bounded at
  // any step a study would take, and only a step that overflows its solve blows it up.
  const double blowUp = scheme == Scheme::Implicit ? 1e150 : 0.2;
  const double steps[] = {0.004, blowUp, 0.0105, 0.03,  0.008, 0.015, 0.0105,
                          0.02,  0.0051, 0.012,  0.025, 0.006, 0.018};
  const int records[] = {0, 7, 57, 99, 13, 42, 56, 88, 5, 31, 64, 90, 57};
  std::vector<SweepCell> cells;
  for (int i = 0; i < 13; ++i) {
    cells.push_back({0, 1.0, scheme, steps[i], records[i], 1, -1});
    if (i % 5 == 2) {
      cells.push_back({0, 0.5, scheme, steps[i], records[i], 1, -1});
      cells.push_back({0, 1.0, scheme, steps[i], records[12 - i], 0, 1});
    }
  }
  return cells;
}

class CellBatch : public ::testing::TestWithParam<std::tuple<Scheme, int>> {};

// Each cell of a batch of mixed steps and records ends with the outcome of its figure stepped
// alone, whichever cells share its lanes, a blown-up one among them.
TEST_P(CellBatch, EachCellIsItsFigureSteppedAlone) {
  const Scheme scheme = std::get<0>(GetParam());
  const int lanes = std::get<1>(GetParam());
  if (widestCrowdLanes() < lanes) {
    GTEST_SKIP() << "this processor has no " << lanes << "-lane path (AVX2, AVX-512)";
  }
  const std::vector<ModelParameters> models = {demoParameters()};
  const std::vector<SweepCell> cells = mixedCells(scheme);
  std::vector<Alone> alone;
  std::vector<double> lateKinetic;
  for (const SweepCell& cell : cells) {
    alone.push_back(stepAlone(models[0], cell));
    if (alone.back().outcome.finite) lateKinetic.push_back(alone.back().largestLateKinetic);
  }
  ASSERT_TRUE(alone[0].outcome.finite && !alone[1].outcome.finite)
      << "the first group should hold a finite cell and one that blows up";
  ASSERT_GE(lateKinetic.size(), cells.size() / 2) << "most cells should stay finite";
  // A threshold that half the finite cells settle under.
  std::sort(lateKinetic.begin(), lateKinetic.end());
  const double settleEnergy = lateKinetic[lateKinetic.size() / 2];

  std::vector<CellOutcome> outcomes;
  runCellBatch(outcomes, models, cells, ticks, settleEnergy, lanes);
  ASSERT_EQ(outcomes.size(), cells.size());
  for (size_t i = 0; i < cells.size(); ++i) {
    SCOPED_TRACE("cell " + std::to_string(i) + ", step " + std::to_string(cells[i].timeStep) +
                 ", record " + std::to_string(cells[i].record));
    const CellOutcome& expected = alone[i].outcome;
    const CellOutcome& got = outcomes[i];
    EXPECT_EQ(got.finite, expected.finite);
    EXPECT_TRUE(sameBits(got.maxAbsAngle, expected.maxAbsAngle));
    EXPECT_TRUE(sameBits(got.maxAbsMomentum, expected.maxAbsMomentum));
    EXPECT_TRUE(sameBits(got.finalKineticEnergy, expected.finalKineticEnergy));
    EXPECT_EQ(got.settled, expected.finite && alone[i].largestLateKinetic < settleEnergy);
  }
  // Every tick of the last tenth counts: at a threshold of exactly a cell's largest late kinetic
  // energy it has not settled, just above it it has, wherever in the last tenth that largest
  // value fell and at whatever width its lanes stepped.
  for (size_t i = 0; i < cells.size(); ++i) {
    const double largest = alone[i].largestLateKinetic;
    if (!alone[i].outcome.finite) continue;
    runCellBatch(outcomes, models, cells, ticks, largest, lanes);
    EXPECT_FALSE(outcomes[i].settled) << "cell " << i << " at a threshold of its largest";
    runCellBatch(outcomes, models, cells, ticks,
                 std::nextafter(largest, std::numeric_limits<double>::infinity()), lanes);
    EXPECT_TRUE(outcomes[i].settled) << "cell " << i << " just above its largest";
  }
}

// A stop check is asked every few ticks: a batch told to stop gives up at once and says so, and
// one never told to stop gives the same outcomes as a batch run without a check.
TEST(CellBatchStop, GivesUpWhenAskedAndOtherwiseChangesNothing) {
  struct Asked {
    int calls = 0;
    int stopAt = 0;  // the call that says stop; 0 never
  };
  const auto ask = [](void* context) {
    Asked& asked = *static_cast<Asked*>(context);
    return ++asked.calls == asked.stopAt;
  };
  const std::vector<ModelParameters> models = {demoParameters()};
  const std::vector<SweepCell> cells = mixedCells(Scheme::Demo);
  const long long longRun = 1000;

  Asked stopping{0, 3};
  std::vector<CellOutcome> outcomes;
  EXPECT_FALSE(runCellBatch(outcomes, models, cells, longRun, 0.0, 0, StopCheck{ask, &stopping}));
  EXPECT_EQ(stopping.calls, 3) << "nothing runs after the check that said stop";

  Asked never{0, 0};
  std::vector<CellOutcome> checked, unchecked;
  EXPECT_TRUE(runCellBatch(checked, models, cells, ticks, 1.0, 0, StopCheck{ask, &never}));
  EXPECT_TRUE(runCellBatch(unchecked, models, cells, ticks, 1.0, 0));
  EXPECT_GE(never.calls, 2);
  for (size_t i = 0; i < cells.size(); ++i) {
    EXPECT_TRUE(sameBits(checked[i].maxAbsMomentum, unchecked[i].maxAbsMomentum)) << "cell " << i;
    EXPECT_TRUE(sameBits(checked[i].finalKineticEnergy, unchecked[i].finalKineticEnergy));
  }
}

INSTANTIATE_TEST_SUITE_P(SchemesAndWidths, CellBatch, schemesAndWidths(), schemeAndWidth);

}  // namespace
