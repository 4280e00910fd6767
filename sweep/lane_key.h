#pragma once

// Which cells of a sweep may step side by side in one lane group: those of the same model and the
// same value of every run setting the table (run_settings.h) does not let lanes differ in.

#include "cell_batch.h"
#include "run_settings.h"

struct LaneKey {
  int model;                       // index into the batch's models
  double shared[runSettingCount];  // by the table's order: the cell's value of each setting the
                                   // lanes share, 0 for the others
};

// By model, then by the shared settings in the table's order: the order a batch runs its groups.
bool operator<(const LaneKey& a, const LaneKey& b);

// The cell's value of a run setting that is one of its fields (an index for a choice); 0 for a
// setting of the model, which the cell's model index stands for.
double cellSetting(const SweepCell& cell, Setting setting);

// The key of a cell under a table of settings: runSettings, or a changed copy in a test.
LaneKey laneKeyOf(const SweepCell& cell, const RunSetting (&settings)[runSettingCount]);
