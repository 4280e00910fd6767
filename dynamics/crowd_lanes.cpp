#include "crowd_lanes.h"

#include "compiler.h"
#include "crowd_grid.h"
#include "figure_step.h"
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
  static const int widest = [] {
#if defined(PAPERCROWD_AVX512_LANES)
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
  const bool known = requested == 1 || requested == 2 || requested == 4 || requested == 8;
  return known && requested <= widest ? requested : widest;
}

int stepFigureRange(const FigureModel& model, FigureWorkspace& workspace, FigureState momenta[],
                    FigureState angles[], int limbMode, int torsoMode, Scheme scheme, double h,
                    int lanes, int first, int end) {
  // A machine that runs a width runs every narrower one. The widest group's width is returned.
  int stepped = 1;
  int i = first;
  auto keep = [&stepped](int width) { stepped = width > stepped ? width : stepped; };
  if (lanes >= 8) {
    for (; i + 8 <= end; i += 8) {
      keep(stepLaneGroupAvx512(model, workspace, momenta, angles, limbMode, torsoMode, scheme, h,
                               i));
    }
  }
  if (lanes >= 4) {
    for (; i + 4 <= end; i += 4) {
      keep(stepLaneGroupAvx2(model, workspace, momenta, angles, limbMode, torsoMode, scheme, h, i));
    }
  }
  if (lanes >= 2) {
    for (; i + 2 <= end; i += 2) {
      keep(stepLaneGroup<Lanes2>(model, workspace, momenta, angles, limbMode, torsoMode, scheme, h,
                                 i));
    }
  }
  for (; i < end; ++i) {
    stepFigure(model, workspace, momenta[i], angles[i], limbMode, torsoMode, i / crowdColumns,
               i % crowdColumns, scheme, h);
  }
  return stepped;
}

#if !defined(PAPERCROWD_AVX512_LANES)
int stepLaneGroupAvx512(const FigureModel&, FigureWorkspace&, FigureState[], FigureState[], int,
                        int, Scheme, double, int) {
  return 0;
}
#endif

#if !defined(PAPERCROWD_AVX2_LANES)
int stepLaneGroupAvx2(const FigureModel&, FigureWorkspace&, FigureState[], FigureState[], int, int,
                      Scheme, double, int) {
  return 0;
}
#endif
