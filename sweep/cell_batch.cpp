#include "cell_batch.h"

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <tuple>

#include "crowd.h"
#include "crowd_lanes.h"
#include "figure_energy.h"
#include "initial_momenta.h"

namespace {

// Cells that may share a crowd: the same figure model, scheme, step and modes.
using CrowdKey = std::tuple<int, double, int, double, int, int>;

CrowdKey crowdKeyOf(const SweepCell& cell) {
  return {cell.model,    cell.gainScale,     static_cast<int>(cell.scheme),
          cell.timeStep, cell.limbDriveMode, cell.torsoDriveMode};
}

// What a cell's figure has done so far.
struct Tally {
  double maxAbsAngle = 0.0;
  double maxAbsMomentum = 0.0;
  bool finite = true;
  bool settled = true;
};

void tallyTick(Tally& tally, const FigureState& angles, const FigureState& momenta) {
  for (int k = 0; k < jointCount; ++k) {
    if (!std::isfinite(angles[k]) || !std::isfinite(momenta[k])) {
      tally.finite = false;
    }
    tally.maxAbsAngle = std::fmax(tally.maxAbsAngle, std::fabs(angles[k]));
    tally.maxAbsMomentum = std::fmax(tally.maxAbsMomentum, std::fabs(momenta[k]));
  }
}

// The cells of one crowd key whose records differ: they run together in one crowd's records,
// each lane group holding a cell stepped at the lanes' width, a lone cell at width 1.
void runCrowd(std::vector<CellOutcome>& outcomes, const FigureModel& model,
              const std::vector<SweepCell>& cells, const std::vector<int>& members, long long ticks,
              double settleEnergy) {
  const SweepCell& settings = cells[members.front()];
  const int lanes = crowdLaneWidth(0);
  // The crowd's records are large: on the heap, once per crowd.
  auto crowd = std::make_unique<Crowd>();
  startCrowd(*crowd, model, ratesAtRest);
  FigureWorkspace& workspace = crowd->workspaces[0];

  int membersInGroup[figureCount] = {};
  for (int cell : members) {
    ++membersInGroup[cells[cell].record / lanes];
  }
  const long long settleFrom = ticks - settlingTicks(ticks);
  std::vector<Tally> tallies(members.size());
  for (long long tick = 0; tick < ticks; ++tick) {
    for (int group = 0; group * lanes < figureCount; ++group) {
      const int first = group * lanes;
      if (membersInGroup[group] >= 2) {
        stepFigureRange(model, workspace, crowd->jointMomenta, crowd->jointAngles,
                        settings.limbDriveMode, settings.torsoDriveMode, settings.scheme,
                        settings.timeStep, lanes, first, first + lanes);
      }
    }
    for (size_t m = 0; m < members.size(); ++m) {
      const int record = cells[members[m]].record;
      if (membersInGroup[record / lanes] < 2) {
        stepFigureRange(model, workspace, crowd->jointMomenta, crowd->jointAngles,
                        settings.limbDriveMode, settings.torsoDriveMode, settings.scheme,
                        settings.timeStep, 1, record, record + 1);
      }
      Tally& tally = tallies[m];
      tallyTick(tally, crowd->jointAngles[record], crowd->jointMomenta[record]);
      if (tick >= settleFrom && tally.settled) {
        double kinetic = 0.0, potential = 0.0;
        figureEnergy(model, workspace, kinetic, potential, crowd->jointMomenta[record],
                     crowd->jointAngles[record]);
        tally.settled = kinetic < settleEnergy;
      }
    }
  }
  for (size_t m = 0; m < members.size(); ++m) {
    const int record = cells[members[m]].record;
    const Tally& tally = tallies[m];
    CellOutcome& outcome = outcomes[members[m]];
    outcome.finite = tally.finite;
    constexpr double infinity = std::numeric_limits<double>::infinity();
    outcome.maxAbsAngle = tally.finite ? tally.maxAbsAngle : infinity;
    outcome.maxAbsMomentum = tally.finite ? tally.maxAbsMomentum : infinity;
    double kinetic = std::numeric_limits<double>::quiet_NaN(), potential = 0.0;
    if (tally.finite) {
      figureEnergy(model, workspace, kinetic, potential, crowd->jointMomenta[record],
                   crowd->jointAngles[record]);
    }
    outcome.finalKineticEnergy = kinetic;
    outcome.settled = tally.finite && tally.settled;
  }
}

}  // namespace

long long settlingTicks(long long ticks) { return (ticks + 9) / 10; }

void runCellBatch(std::vector<CellOutcome>& outcomes, const std::vector<ModelParameters>& models,
                  const std::vector<SweepCell>& cells, long long ticks, double settleEnergy) {
  outcomes.assign(cells.size(), CellOutcome{});
  // Cells by crowd key, in the order they first appear; a record taken twice opens a new crowd.
  std::map<CrowdKey, std::vector<std::vector<int>>> crowds;
  for (int cell = 0; cell < static_cast<int>(cells.size()); ++cell) {
    std::vector<std::vector<int>>& runs = crowds[crowdKeyOf(cells[cell])];
    bool placed = false;
    for (std::vector<int>& run : runs) {
      bool taken = false;
      for (int other : run) {
        taken = taken || cells[other].record == cells[cell].record;
      }
      if (!taken) {
        run.push_back(cell);
        placed = true;
        break;
      }
    }
    if (!placed) {
      runs.push_back({cell});
    }
  }
  for (const auto& [key, runs] : crowds) {
    const SweepCell& settings = cells[runs.front().front()];
    ModelParameters scaled;
    scaleGains(scaled, models[settings.model], settings.gainScale);
    FigureModel model;
    buildFigureModel(model, scaled);
    for (const std::vector<int>& run : runs) {
      runCrowd(outcomes, model, cells, run, ticks, settleEnergy);
    }
  }
}
