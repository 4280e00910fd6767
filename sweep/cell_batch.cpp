#include "cell_batch.h"

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <tuple>

#include "crowd.h"
#include "crowd_lanes.h"
#include "figure_energy.h"
#include "forward_dynamics.h"
#include "initial_momenta.h"

namespace {

// Cells that may share lanes: the same figure model (model and gain scale), scheme and drive
// modes. Each lane takes its own step and record.
using LaneKey = std::tuple<int, double, int, int, int>;

LaneKey laneKeyOf(const SweepCell& cell) {
  return {cell.model, cell.gainScale, static_cast<int>(cell.scheme), cell.limbDriveMode,
          cell.torsoDriveMode};
}

// Cells stepped together for the whole run: a multiple of every lane width, few enough that their
// states and tallies stay in the first-level cache.
constexpr int cellsPerRun = 48;

// What a cell's figure has done so far, joint by joint so that a tick's tally is a few vector
// instructions: the largest |q| and |p|, and a sum of q * 0 and p * 0, which stays zero while
// every value is finite and turns NaN at the first that is not. The largest values only count
// while the figure stays finite, so a NaN's effect on the comparison does not matter.
struct Tally {
  FigureState maxAbsAngles;
  FigureState maxAbsMomenta;
  FigureState nonFinite;
  bool settled;
};

void tallyTick(Tally& tally, const FigureState& angles, const FigureState& momenta) {
  for (int k = 0; k < jointCount; ++k) {
    const double q = std::fabs(angles[k]);
    const double p = std::fabs(momenta[k]);
    tally.maxAbsAngles[k] = q > tally.maxAbsAngles[k] ? q : tally.maxAbsAngles[k];
    tally.maxAbsMomenta[k] = p > tally.maxAbsMomenta[k] ? p : tally.maxAbsMomenta[k];
    tally.nonFinite[k] += angles[k] * 0.0 + momenta[k] * 0.0;
  }
}

// The states, settings and tallies of one run of cells, side by side in the order they step.
struct Run {
  FigureState momenta[cellsPerRun];
  FigureState angles[cellsPerRun];
  int records[cellsPerRun];
  double steps[cellsPerRun];
  double kinetic[cellsPerRun];
  Tally tallies[cellsPerRun];
};

// Runs `count` cells of one lane key (members[0 .. count - 1]) for `ticks` ticks from the
// start-up state and writes their outcomes.
void runCells(std::vector<CellOutcome>& outcomes, Run& run, FigureWorkspace& workspace,
              const FigureModel& model, const std::vector<SweepCell>& cells, const int members[],
              int count, int lanes, long long ticks, double settleEnergy) {
  const SweepCell& settings = cells[members[0]];
  for (int m = 0; m < count; ++m) {
    const SweepCell& cell = cells[members[m]];
    run.records[m] = cell.record;
    run.steps[m] = cell.timeStep;
    startingPose(run.angles[m]);
    momentaFromRates(model, run.momenta[m], run.angles[m], ratesAtRest[cell.record]);
    run.tallies[m] = Tally{};
    run.tallies[m].settled = true;
  }
  const long long settleFrom = ticks - settlingTicks(ticks);
  bool anySettled = true;
  for (long long tick = 0; tick < ticks; ++tick) {
    // Kinetic energies only in the last tenth, and only while a cell may still settle.
    double* kinetic = tick >= settleFrom && anySettled ? run.kinetic : nullptr;
    stepFiguresInLanes(model, workspace, run.momenta, run.angles, kinetic, settings.limbDriveMode,
                       settings.torsoDriveMode, settings.scheme, run.records, run.steps, lanes,
                       count);
    for (int m = 0; m < count; ++m) {
      tallyTick(run.tallies[m], run.angles[m], run.momenta[m]);
    }
    if (kinetic != nullptr) {
      anySettled = false;
      for (int m = 0; m < count; ++m) {
        Tally& tally = run.tallies[m];
        tally.settled = tally.settled && kinetic[m] < settleEnergy;
        anySettled = anySettled || tally.settled;
      }
    }
  }
  constexpr double infinity = std::numeric_limits<double>::infinity();
  for (int m = 0; m < count; ++m) {
    const Tally& tally = run.tallies[m];
    bool finite = true;
    double maxAbsAngle = 0.0, maxAbsMomentum = 0.0;
    for (int k = 0; k < jointCount; ++k) {
      finite = finite && tally.nonFinite[k] == 0.0;
      maxAbsAngle = tally.maxAbsAngles[k] > maxAbsAngle ? tally.maxAbsAngles[k] : maxAbsAngle;
      maxAbsMomentum =
          tally.maxAbsMomenta[k] > maxAbsMomentum ? tally.maxAbsMomenta[k] : maxAbsMomentum;
    }
    CellOutcome& outcome = outcomes[members[m]];
    outcome.finite = finite;
    outcome.maxAbsAngle = finite ? maxAbsAngle : infinity;
    outcome.maxAbsMomentum = finite ? maxAbsMomentum : infinity;
    double kinetic = std::numeric_limits<double>::quiet_NaN(), potential = 0.0;
    if (finite) {
      figureEnergy(model, workspace, kinetic, potential, run.momenta[m], run.angles[m]);
    }
    outcome.finalKineticEnergy = kinetic;
    outcome.settled = finite && tally.settled;
  }
}

}  // namespace

long long settlingTicks(long long ticks) { return (ticks + 9) / 10; }

void runCellBatch(std::vector<CellOutcome>& outcomes, const std::vector<ModelParameters>& models,
                  const std::vector<SweepCell>& cells, long long ticks, double settleEnergy,
                  int laneWidth) {
  outcomes.assign(cells.size(), CellOutcome{});
  // Cells by lane key, in the order they appear.
  std::map<LaneKey, std::vector<int>> groups;
  for (int cell = 0; cell < static_cast<int>(cells.size()); ++cell) {
    groups[laneKeyOf(cells[cell])].push_back(cell);
  }
  const int lanes = crowdLaneWidth(laneWidth);
  // Large: on the heap, once per batch. A fresh workspace holds no drives.
  auto run = std::make_unique<Run>();
  auto workspace = std::make_unique<FigureWorkspace>();
  for (const auto& [key, members] : groups) {
    const SweepCell& settings = cells[members.front()];
    ModelParameters scaled;
    scaleGains(scaled, models[settings.model], settings.gainScale);
    FigureModel model;
    buildFigureModel(model, scaled);
    const int count = static_cast<int>(members.size());
    for (int first = 0; first < count; first += cellsPerRun) {
      const int inRun = count - first < cellsPerRun ? count - first : cellsPerRun;
      runCells(outcomes, *run, *workspace, model, cells, members.data() + first, inRun, lanes,
               ticks, settleEnergy);
    }
  }
}
