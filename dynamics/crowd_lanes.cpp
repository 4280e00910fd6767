/*
 * Picks the widest vector width this machine runs and steps a range of crowd figures at it: groups
 * of 8, then 4, then 2 go to the lane-group steps, and the figures left over go one by one through
 * stepFigure, with their watch lanes and kinetic energies filled here. stepFigureRange builds the
 * plain crowd range, figure i being record i, with one step and no watch. Where the AVX-512 or
 * AVX2 units are not built, their entry points return 0.
 */
#include "crowd_lanes.h"

#include "compiler.h"
#include "crowd_grid.h"
#include "figure_energy.h"
#include "figure_step.h"
#include "figure_watch.h"
#include "forward_dynamics.h"
#include "lane_group_step.h"

// Two doubles: SSE2 on x86-64 (its baseline), NEON on ARM64, SIMD128 in the browser build; plain
// arrays where the compiler has no vector extensions.
#if defined(PAPERCROWD_VECTOR_LANES)
PAPERCROWD_VECTOR_OF_DOUBLES(Lanes2, 2);
#else
using Lanes2 = ArrayLanes<2>;
#endif

int widestCrowdLanes() {
  // A function-local static: the lambda runs once, on the first call from whichever thread, and
  // later calls only read the result.
  static const int widest = [] {
#if defined(PAPERCROWD_AVX512_LANES)
    // All three AVX-512 subsets must be present; with any one missing the check falls through to
    // AVX2.
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
        __builtin_cpu_supports("avx512vl")) {
      return 8;
    }
#endif
#if defined(PAPERCROWD_AVX2_LANES)
    if (__builtin_cpu_supports("avx2")) {
      return 4;
    }
#endif
    return 2;
  }();
  return widest;
}

int crowdLaneWidth(int requested) {
  const int widest = widestCrowdLanes();
  // Example: requested 4 where the widest is 2 gives 2; requested 0 or 3 gives the widest.
  const bool known = requested == 1 || requested == 2 || requested == 4 || requested == 8;
  return known && requested <= widest ? requested : widest;
}

int stepFiguresInLanes(const FigureModel& model, FigureWorkspace& workspace, FigureState momenta[],
                       FigureState angles[], const FigureRange& range, int lanes, int first,
                       int end) {
  // A machine that runs a width runs every narrower one. The widest group's width is returned.
  int stepped = 1;
  int i = first;
  auto keep = [&stepped](int width) { stepped = width > stepped ? width : stepped; };
  // Each loop leaves i at the first figure not yet stepped, so narrower loops take the rest: lanes
  // 8 over figures 0..12 step 0..7 as eight, 8..11 as four, 12 alone.
  if (lanes >= 8) {
    for (; i + 8 <= end; i += 8) {
      keep(stepLaneGroupAvx512(model, workspace, momenta, angles, range, i));
    }
  }
  if (lanes >= 4) {
    for (; i + 4 <= end; i += 4) {
      keep(stepLaneGroupAvx2(model, workspace, momenta, angles, range, i));
    }
  }
  if (lanes >= 2) {
    for (; i + 2 <= end; i += 2) {
      keep(stepLaneGroup<Lanes2>(model, workspace, momenta, angles, range, i));
    }
  }
  // The range's fields in locals, which the calls below cannot change.
  const int limbMode = range.limbMode, torsoMode = range.torsoMode;
  const Scheme scheme = range.scheme;
  const int* const records = range.records;
  const double* const steps = range.steps;
  const double step = range.step;
  WatchBlock* const watch = range.watch;
  const bool kinetic = range.kinetic, kineticAtStart = range.kineticAtStart;
  const AppliedForce* const forces = range.forces;
  for (; i < end; ++i) {
    // The starting kinetic energy is computed here from the state before stepFigure changes it;
    // the potential is discarded.
    if (watch != nullptr && kineticAtStart) {
      double potential = 0.0;
      figureEnergy(model, workspace, watch[i / watchLanes].kinetic[i % watchLanes], potential,
                   momenta[i], angles[i]);
    }
    // The push is set only around stepFigure and emptied after it, so the workspace ends with no
    // force.
    workspace.push = forces != nullptr ? forces[i] : AppliedForce{};
    stepFigure(model, workspace, momenta[i], angles[i], limbMode, torsoMode,
               records[i] / crowdColumns, records[i] % crowdColumns, scheme,
               steps != nullptr ? steps[i] : step);
    workspace.push = AppliedForce{};
    if (watch != nullptr) {
      WatchBlock& block = watch[i / watchLanes];
      watchFigures<double>(block, i % watchLanes, momenta[i], angles[i]);
      if (kinetic) {
        double potential = 0.0;
        figureEnergy(model, workspace, block.kinetic[i % watchLanes], potential, momenta[i],
                     angles[i]);
      }
    }
  }
  // stepped starts at 1, so a range with no group of two returns 1.
  return stepped;
}

namespace {

// Each crowd figure's record: figure i is record i.
struct CrowdRecords {
  int of[figureCount];
  constexpr CrowdRecords() : of() {
    for (int i = 0; i < figureCount; ++i) of[i] = i;
  }
};
constexpr CrowdRecords crowdRecords;

}  // namespace

int stepFigureRange(const FigureModel& model, FigureWorkspace& workspace, FigureState momenta[],
                    FigureState angles[], int limbMode, int torsoMode, Scheme scheme, double h,
                    int lanes, int first, int end, const AppliedForce* forces) {
  // In field order: records the identity, steps null so every figure steps by h, no watch, both
  // kinetic flags false.
  const FigureRange range{limbMode, torsoMode, scheme, crowdRecords.of, nullptr,
                          h,        nullptr,   false,  false,           forces};
  return stepFiguresInLanes(model, workspace, momenta, angles, range, lanes, first, end);
}

#if !defined(PAPERCROWD_AVX512_LANES)
// Returning 0 leaves stepped unchanged.
int stepLaneGroupAvx512(const FigureModel&, FigureWorkspace&, FigureState[], FigureState[],
                        const FigureRange&, int) {
  return 0;
}
#endif

#if !defined(PAPERCROWD_AVX2_LANES)
int stepLaneGroupAvx2(const FigureModel&, FigureWorkspace&, FigureState[], FigureState[],
                      const FigureRange&, int) {
  return 0;
}
#endif
