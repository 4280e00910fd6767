#pragma once

#include "body_point.h"
#include "figure_model.h"
#include "figure_state.h"
#include "time_integration.h"

struct FigureWorkspace;
struct WatchBlock;

// The crowd step takes neighbouring figures side by side in the lanes of a vector register:
// width 1 steps one figure at a time, 2 uses SSE2 (x86-64), SIMD128 (the browser) or NEON, 4 uses
// AVX2 and 8 AVX-512 (F, DQ and VL) where the processor has them. A compiler without GCC's vector
// extensions steps two figures in plain arrays, and never four. Every width gives every figure the
// same bits.

// The widest width any build steps at, a multiple of every narrower one: a group of this many
// neighbours steps whole at every width.
constexpr int widestLaneWidth = 8;

// The widest width this build runs on this machine: asked of the processor once, on the first
// call, from whichever thread.
int widestCrowdLanes();

// The width a crowd that asks for `requested` steps at: the widest for 0, else 1, 2, 4 or 8 where
// this machine runs it, else (a width it cannot run, or no width at all) the widest.
int crowdLaneWidth(int requested);

// What the figures of a range step with: the drive modes and scheme they share; each figure's
// record, 10 * row + column of the crowd grid, which sets its drives and Torso damping; its step,
// one for all or each its own; where what is watched of them goes (figure_watch.h), if anywhere;
// and the forces pushing them, if any.
struct FigureRange {
  int limbMode;
  int torsoMode;
  Scheme scheme;
  const int* records;   // records[i]: figure i's
  const double* steps;  // steps[i]: figure i's, s; null: every figure steps by `step`
  double step;
  WatchBlock* watch;    // null: nothing watched
  bool kinetic;         // with a watch, the kinetic energies after the tick too
  bool kineticAtStart;  // with a watch, the kinetic energies the tick starts from, taken from its
                        // first evaluation (every scheme's is at that state) at no extra cost
  const AppliedForce* forces = nullptr;  // forces[i]: figure i's, held through the tick; null: none
};

// One tick of the scheme for the figures first .. end - 1 of momenta and angles, with the range's
// modes, scheme, records, steps and forces, in groups of `lanes` neighbours (a width
// crowdLaneWidth gave; the figures left over step in the narrower groups that fit, then one by
// one). The drives are set in the workspace's torques, figure after figure, as stepFigure sets
// them; a figure stepped alone has its force in the workspace's push, which ends empty. Every
// figure ends with the bits stepFigure gives it alone. With a watch, each figure's state after the
// tick is folded into its lane of the watch blocks, and with `kinetic` its kinetic energy written
// there (with `kineticAtStart`, that of the state the tick started from), the bits figureEnergy
// gives. Returns the widest width a group was stepped at (1 when there is no group of two).
int stepFiguresInLanes(const FigureModel& model, FigureWorkspace& workspace, FigureState momenta[],
                       FigureState angles[], const FigureRange& range, int lanes, int first,
                       int end);

// The crowd's tick for its figures first .. end - 1 (records of those numbers), every one stepped
// by h, figure i pushed by forces[i] where forces is not null: stepFiguresInLanes on that range.
int stepFigureRange(const FigureModel& model, FigureWorkspace& workspace, FigureState momenta[],
                    FigureState angles[], int limbMode, int torsoMode, Scheme scheme, double h,
                    int lanes, int first, int end, const AppliedForce* forces = nullptr);

// The width-8 group step for the figures first .. first + 7, built for AVX-512 in a unit of its
// own (0 where it is not built, else 8).
int stepLaneGroupAvx512(const FigureModel& model, FigureWorkspace& workspace, FigureState momenta[],
                        FigureState angles[], const FigureRange& range, int first);

// The width-4 group step for the figures first .. first + 3, built for AVX2 in a unit of its own
// (0 where it is not built, else 4).
int stepLaneGroupAvx2(const FigureModel& model, FigureWorkspace& workspace, FigureState momenta[],
                      FigureState angles[], const FigureRange& range, int first);
