/*
 * Computes figures' mass matrices, one at a time through massMatrixOf with a local copy of the
 * model's sine table, or in groups of 8, 4 and 2 figures side by side in lanes.
 */
#include "mass_matrix.h"

#include "compiler.h"

// Two doubles, as the crowd's baseline lanes (crowd_lanes.cpp).
#if defined(PAPERCROWD_VECTOR_LANES)
PAPERCROWD_VECTOR_OF_DOUBLES(MassLanes2, 2);
#else
using MassLanes2 = ArrayLanes<2>;
#endif

void massMatrix(double m[jointCount][jointCount], const FigureModel& model, const FigureState& q) {
  // A local copy, which the matrix's own stores cannot touch.
  const SineTable table = *model.sineTable;
  massMatrixOf<double>(m, model, table, q);
}

int massMatricesInLanes(double (*m)[jointCount][jointCount], const FigureModel& model,
                        const FigureState angles[], int lanes, int first, int end) {
  // Starts at 1, the width of a single figure.
  int widest = 1;
  int i = first;
  auto keep = [&widest](int width) { widest = width > widest ? width : widest; };
  // Widest groups first, each loop taking what the one before left: with lanes 4 over [0, 7), a
  // group of 4 at 0, one of 2 at 4, then figure 6 alone.
  if (lanes >= 8) {
    for (; i + 8 <= end; i += 8) keep(massMatrixGroupAvx512(m, model, angles, i));
  }
  if (lanes >= 4) {
    for (; i + 4 <= end; i += 4) keep(massMatrixGroupAvx2(m, model, angles, i));
  }
  if (lanes >= 2) {
    for (; i + 2 <= end; i += 2) keep(massMatrixGroup<MassLanes2>(m, model, angles, i));
  }
  for (; i < end; ++i) massMatrix(m[i], model, angles[i]);
  return widest;
}

#if !defined(PAPERCROWD_AVX512_LANES)
int massMatrixGroupAvx512(double (*)[jointCount][jointCount], const FigureModel&,
                          const FigureState[], int) {
  return 0;
}
#endif

#if !defined(PAPERCROWD_AVX2_LANES)
int massMatrixGroupAvx2(double (*)[jointCount][jointCount], const FigureModel&, const FigureState[],
                        int) {
  return 0;
}
#endif
