#pragma once

#include "figure_state.h"

struct FigureWorkspace;

// The crowd step takes neighbouring figures side by side in the lanes of a vector register:
// width 1 steps one figure at a time, 2 uses SSE2 (x86-64), SIMD128 (the browser) or NEON, 4 uses
// AVX2 where the processor has it. Every width gives every figure the same bits.

// The widest width this build runs on this machine.
int widestCrowdLanes();

// The width the crowd step uses from now on: 0 for the widest, or 1, 2 or 4 (a width this machine
// cannot run becomes the widest it can). Returns the width chosen. Call it between ticks.
int setCrowdLanes(int width);
int crowdLanes();

// One tick of the figures first .. end - 1 of a crowd, row by row, in groups of the chosen width
// (the figures left over step one by one). The drives are set in the workspace's torques, figure
// after figure, as stepFigure sets them; a model that is not planar steps one by one.
void stepCrowdFigures(FigureWorkspace& workspace, FigureState momenta[], FigureState angles[],
                      int limbMode, int torsoMode, double h, int first, int end);

// The width-4 group step, built for AVX2 in a unit of its own (false where it is not built).
bool stepLaneGroupAvx2(FigureWorkspace& workspace, FigureState momenta[], FigureState angles[],
                       int limbMode, int torsoMode, double h, int first);
