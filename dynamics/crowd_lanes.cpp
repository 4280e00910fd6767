#include "crowd_lanes.h"

#include "crowd.h"
#include "figure_model.h"
#include "forward_dynamics.h"
#include "lane_group_step.h"

// Two doubles: SSE2 on x86-64 (its baseline), NEON on ARM64, SIMD128 in the browser build.
typedef double Lanes2 __attribute__((vector_size(16)));

static int chosenLanes = 0;  // 0 until the first tick or setCrowdLanes

int widestCrowdLanes() {
#if defined(PAPERCROWD_AVX2_LANES)
  if (__builtin_cpu_supports("avx2")) {
    return 4;
  }
#endif
  return 2;
}

int setCrowdLanes(int width) {
  const int widest = widestCrowdLanes();
  chosenLanes = (width == 1 || width == 2 || width == 4) && width <= widest ? width : widest;
  return chosenLanes;
}

int crowdLanes() { return chosenLanes != 0 ? chosenLanes : setCrowdLanes(0); }

void stepCrowdFigures(FigureWorkspace& workspace, FigureState momenta[], FigureState angles[],
                      int limbMode, int torsoMode, double h, int first, int end) {
  const int lanes = figureModel.planar ? crowdLanes() : 1;
  int i = first;
  if (lanes == 4) {
    for (; i + 4 <= end; i += 4) {
      stepLaneGroupAvx2(workspace, momenta, angles, limbMode, torsoMode, h, i);
    }
  } else if (lanes == 2) {
    for (; i + 2 <= end; i += 2) {
      stepLaneGroup<Lanes2>(workspace, momenta, angles, limbMode, torsoMode, h, i);
    }
  }
  for (; i < end; ++i) {
    stepFigure(workspace, momenta[i], angles[i], limbMode, torsoMode, i / crowdColumns,
               i % crowdColumns, h);
  }
}

#if !defined(PAPERCROWD_AVX2_LANES)
bool stepLaneGroupAvx2(FigureWorkspace&, FigureState[], FigureState[], int, int, double, int) {
  return false;
}
#endif
