#include "cell_batch.h"

#include <cmath>
#include <limits>
#include <map>
#include <memory>

#include "crowd.h"
#include "crowd_lanes.h"
#include "figure_energy.h"
#include "forward_dynamics.h"
#include "initial_momenta.h"
#include "lane_key.h"
#include "watch_block.h"

namespace {

// Cells stepped together for the whole run: a multiple of every lane width, few enough that their
// states stay in the first-level cache.
constexpr int cellsPerRun = 48;

// The states, settings and watch of one run of cells, side by side in the order they step.
struct Run {
  FigureState momenta[cellsPerRun];
  FigureState angles[cellsPerRun];
  int records[cellsPerRun];
  double steps[cellsPerRun];
  WatchBlock watch[cellsPerRun / watchLanes];
  bool settled[cellsPerRun];  // below the threshold after every tick of the last tenth so far
};

bool stopRequested(const StopCheck& stop) {
  return stop.requested != nullptr && stop.requested(stop.context);
}

// Runs `count` cells of one lane key (members[0 .. count - 1]) for `ticks` ticks from the
// start-up state and writes their outcomes; false, with nothing written, when asked to stop.
bool runCells(std::vector<CellOutcome>& outcomes, Run& run, FigureWorkspace& workspace,
              const FigureModel& model, const std::vector<SweepCell>& cells, const int members[],
              int count, int lanes, long long ticks, double settleEnergy, const StopCheck& stop) {
  const SweepCell& settings = cells[members[0]];
  for (int m = 0; m < count; ++m) {
    const SweepCell& cell = cells[members[m]];
    run.records[m] = cell.record;
    run.steps[m] = cell.timeStep;
    startingPose(run.angles[m]);
    momentaFromRates(model, run.momenta[m], run.angles[m], ratesAtRest[cell.record]);
    run.settled[m] = true;
  }
  for (WatchBlock& block : run.watch) {
    block = WatchBlock{};
  }
  const long long settleFrom = ticks - settlingTicks(ticks);
  bool anySettled = true;
  for (long long tick = 0; tick < ticks; ++tick) {
    if (tick % ticksBetweenStopChecks == 0 && stopRequested(stop)) {
      return false;
    }
    // Kinetic energies after each tick of the last tenth, while a cell may still settle: taken as
    // the next tick starts, from its first evaluation; the last tick's is the final one below.
    const bool kinetic = tick > settleFrom && anySettled;
    const FigureRange range{settings.limbDriveMode,
                            settings.torsoDriveMode,
                            settings.scheme,
                            run.records,
                            run.steps,
                            0.0,
                            run.watch,
                            false,
                            kinetic};
    stepFiguresInLanes(model, workspace, run.momenta, run.angles, range, lanes, 0, count);
    if (kinetic) {
      anySettled = false;
      for (int m = 0; m < count; ++m) {
        const double energy = run.watch[m / watchLanes].kinetic[m % watchLanes];
        run.settled[m] = run.settled[m] && energy < settleEnergy;
        anySettled = anySettled || run.settled[m];
      }
    }
  }
  constexpr double infinity = std::numeric_limits<double>::infinity();
  for (int m = 0; m < count; ++m) {
    const WatchBlock& block = run.watch[m / watchLanes];
    const int lane = m % watchLanes;
    bool finite = true;
    double maxAbsAngle = 0.0, maxAbsMomentum = 0.0;
    for (int k = 0; k < jointCount; ++k) {
      finite = finite && block.nonFinite[k][lane] == 0.0;
      maxAbsAngle = std::fmax(maxAbsAngle, block.largestAbsAngle[k][lane]);
      maxAbsMomentum = std::fmax(maxAbsMomentum, block.largestAbsMomentum[k][lane]);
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
    outcome.settled = finite && run.settled[m] && kinetic < settleEnergy;
  }
  return true;
}

}  // namespace

long long settlingTicks(long long ticks) { return (ticks + 9) / 10; }

bool runCellBatch(std::vector<CellOutcome>& outcomes, const std::vector<ModelParameters>& models,
                  const std::vector<SweepCell>& cells, long long ticks, double settleEnergy,
                  int laneWidth, const StopCheck& stop) {
  outcomes.assign(cells.size(), CellOutcome{});
  // Cells by lane key, in the order they appear.
  std::map<LaneKey, std::vector<int>> groups;
  for (int cell = 0; cell < static_cast<int>(cells.size()); ++cell) {
    groups[laneKeyOf(cells[cell], runSettings)].push_back(cell);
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
      if (!runCells(outcomes, *run, *workspace, model, cells, members.data() + first, inRun, lanes,
                    ticks, settleEnergy, stop)) {
        return false;
      }
    }
  }
  return true;
}
