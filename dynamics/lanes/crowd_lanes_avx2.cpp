// The width-4 crowd step and mass matrices, built with -mavx2 (and never -mfma: no fused
// multiply-add may change a result). Only the dispatchers call them, after asking the processor for
// AVX2. The build makes this unit only where the compiler has GCC's vector extensions.
#include "compiler.h"
#include "crowd_lanes.h"
#include "forward_dynamics.h"
#include "lane_group_step.h"
#include "mass_matrix.h"

PAPERCROWD_VECTOR_OF_DOUBLES(Lanes4, 4);

int stepLaneGroupAvx2(const FigureModel& model, FigureWorkspace& workspace, FigureState momenta[],
                      FigureState angles[], const FigureRange& range, int first) {
  return stepLaneGroup<Lanes4>(model, workspace, momenta, angles, range, first);
}

int massMatrixGroupAvx2(double (*m)[jointCount][jointCount], const FigureModel& model,
                        const FigureState angles[], int first) {
  return massMatrixGroup<Lanes4>(m, model, angles, first);
}
