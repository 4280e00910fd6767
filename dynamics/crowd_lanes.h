#pragma once

#include "figure_model.h"
#include "figure_state.h"
#include "time_integration.h"

struct FigureWorkspace;
struct GroupWatch;
struct WatchBlock;

// The crowd step takes neighbouring figures side by side in the lanes of a vector register:
// width 1 steps one figure at a time, 2 uses SSE2 (x86-64), SIMD128 (the browser) or NEON, 4 uses
// AVX2 and 8 AVX-512 (F, DQ and VL) where the processor has them. A compiler without GCC's vector
// extensions steps two figures in plain arrays, and never four. Every width gives every figure the
// same bits.

// The widest width this build runs on this machine: asked of the processor once, on the first
// call, from whichever thread.
int widestCrowdLanes();

// The width a crowd that asks for `requested` steps at: the widest for 0, else 1, 2, 4 or 8 where
// this machine runs it, else (a width it cannot run, or no width at all) the widest.
int crowdLaneWidth(int requested);

// One tick of the scheme for the figures 0 .. count - 1 of momenta and angles, figure i with the
// drives and Torso damping of record records[i] on the crowd grid and its own step steps[i], in
// groups of `lanes` neighbours (a width crowdLaneWidth gave; the figures left over step in the
// narrower groups that fit, then one by one). The drives are set in the workspace's torques, figure
// after figure, as stepFigure sets them. Every figure ends with the bits stepFigure gives it alone.
// Where watch is not null, each figure's state after the tick is folded into its lane of the watch
// blocks (figure_watch.h), and with `kinetic` its kinetic energy written there, the bits
// figureEnergy gives. Returns the widest width a group was stepped at (1 when there is no group
// of two).
int stepFiguresInLanes(const FigureModel& model, FigureWorkspace& workspace, FigureState momenta[],
                       FigureState angles[], WatchBlock watch[], bool kinetic, int limbMode,
                       int torsoMode, Scheme scheme, const int records[], const double steps[],
                       int lanes, int count);

// The crowd's tick for its figures first .. end - 1 (records of those numbers), every one stepped
// by h: stepFiguresInLanes on that range.
int stepFigureRange(const FigureModel& model, FigureWorkspace& workspace, FigureState momenta[],
                    FigureState angles[], int limbMode, int torsoMode, Scheme scheme, double h,
                    int lanes, int first, int end);

// The width-8 group step, built for AVX-512 in a unit of its own (0 where it is not built, else 8).
int stepLaneGroupAvx512(const FigureModel& model, FigureWorkspace& workspace, FigureState momenta[],
                        FigureState angles[], GroupWatch watch, int limbMode, int torsoMode,
                        Scheme scheme, const int records[], const double steps[]);

// The width-4 group step, built for AVX2 in a unit of its own (0 where it is not built, else 4).
int stepLaneGroupAvx2(const FigureModel& model, FigureWorkspace& workspace, FigureState momenta[],
                      FigureState angles[], GroupWatch watch, int limbMode, int torsoMode,
                      Scheme scheme, const int records[], const double steps[]);
