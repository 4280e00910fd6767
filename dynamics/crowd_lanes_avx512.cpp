// The width-8 crowd step, built for AVX-512 F, DQ and VL (and never FMA: no fused multiply-add may
// change a result). Only the dispatcher calls it, after asking the processor for all three. The
// build makes this unit only where it makes the AVX2 one.
#include "compiler.h"
#include "crowd_lanes.h"
#include "forward_dynamics.h"
#include "lane_group_step.h"

PAPERCROWD_VECTOR_OF_DOUBLES(Lanes8, 8);

int stepLaneGroupAvx512(const FigureModel& model, FigureWorkspace& workspace, FigureState momenta[],
                        FigureState angles[], const FigureRange& range, int first) {
  return stepLaneGroup<Lanes8>(model, workspace, momenta, angles, range, first);
}
