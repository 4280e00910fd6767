// The width-4 crowd step, built with -mavx2 (and never -mfma: no fused multiply-add may change a
// result). Only the dispatcher calls it, after asking the processor for AVX2.
#include "crowd_lanes.h"
#include "forward_dynamics.h"
#include "lane_group_step.h"

typedef double Lanes4 __attribute__((vector_size(32)));

bool stepLaneGroupAvx2(FigureWorkspace& workspace, FigureState momenta[], FigureState angles[],
                       int limbMode, int torsoMode, double h, int first) {
  stepLaneGroup<Lanes4>(workspace, momenta, angles, limbMode, torsoMode, h, first);
  return true;
}
