// The width-8 crowd step and mass matrices, built for AVX-512 F, DQ and VL (and never FMA: no
// fused multiply-add may change a result). Only the dispatchers call them, after asking the
// processor for all three. The build makes this unit only where it makes the AVX2 one.
#include "compiler.h"
#include "crowd_lanes.h"
#include "forward_dynamics.h"
#include "lane_group_step.h"
#include "mass_matrix.h"

PAPERCROWD_VECTOR_OF_DOUBLES(Lanes8, 8);

int stepLaneGroupAvx512(const FigureModel& model, FigureWorkspace& workspace, FigureState momenta[],
                        FigureState angles[], const FigureRange& range, int first) {
  return stepLaneGroup<Lanes8>(model, workspace, momenta, angles, range, first);
}

int massMatrixGroupAvx512(double (*m)[jointCount][jointCount], const FigureModel& model,
                          const FigureState angles[], int first) {
  return massMatrixGroup<Lanes8>(m, model, angles, first);
}
