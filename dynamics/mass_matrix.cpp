#include "mass_matrix.h"

void massMatrix(double m[jointCount][jointCount], const FigureModel& model, const FigureState& q) {
  const SineTable table = *model.sineTable;
  massMatrixOf<double>(m, model, table, q);
}
