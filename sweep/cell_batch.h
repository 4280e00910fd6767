#pragma once

// A batch of sweep cells: many single figures, each with its own model, gain scale, scheme, step,
// place on the crowd grid and drive modes, run for the same number of ticks from the start-up
// state, each summed up in a few numbers. One call is one task of a sweep; it keeps no state.

#include <vector>

#include "model_parameters.h"
#include "time_integration.h"

// One cell: the figure at `record` of a crowd with these settings, each the run setting named
// beside it (run_settings.h has its unit, range, default and meaning).
struct SweepCell {
  int model;           // index into the batch's models
  double gainScale;    // gain_scale (scaleGains)
  Scheme scheme;       // scheme
  double timeStep;     // time_step
  int record;          // record
  int limbDriveMode;   // limb_mode
  int torsoDriveMode;  // torso_mode
};

// What became of a cell's figure.
struct CellOutcome {
  bool finite;                // every angle and momentum stayed finite
  double maxAbsAngle;         // rad, the largest |q| over all joints and ticks; inf if not finite
  double maxAbsMomentum;      // kg m^2/s, the largest |p| likewise
  double finalKineticEnergy;  // J, after the last tick; NaN if not finite
  bool settled;               // kinetic energy below the threshold after every tick of the last
                              // tenth of the run (at least the last tick)
};

// Asked between pieces of a batch whether to give it up: a Ctrl-C, or a task its cluster no
// longer wants. `requested` null asks nothing.
struct StopCheck {
  bool (*requested)(void* context);
  void* context;
};

// Ticks a run of cells steps between two questions to its StopCheck: a few milliseconds at most.
constexpr long long ticksBetweenStopChecks = 32;

// The number of ticks at the end of a run of `ticks` over which a cell must stay below the
// threshold to count as settled: a tenth, rounded up.
long long settlingTicks(long long ticks);

// Runs every cell for `ticks` ticks (1 or more) and writes its outcome into outcomes (one per
// cell, in order). Every model must pass checkModelParameters after its cells' gain scale; the
// cells' fields must be in range. Cells of the same lane key (lane_key.h: the model and every
// setting the table does not let lanes differ in) step side by side in lanes of the width
// crowdLaneWidth(laneWidth) gives (0: the widest), each with its own step and record, the cells
// left over in narrower groups, then alone. A cell's outcome has
// the same bits whichever cells share its batch, at any width: those of the same figure in a crowd
// stepped alone. Returns false, the outcomes not all written, when `stop` asked it to stop.
bool runCellBatch(std::vector<CellOutcome>& outcomes, const std::vector<ModelParameters>& models,
                  const std::vector<SweepCell>& cells, long long ticks, double settleEnergy,
                  int laneWidth, const StopCheck& stop = StopCheck{nullptr, nullptr});
