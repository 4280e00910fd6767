#include "figure_pick.h"

#include <cmath>

#include "camera.h"
#include "figure_drawing.h"
#include "gl_layer.h"

namespace {

// The middle of the drawn torso, half way from its joint to the hips, in the torso's frame; a
// figure's head and feet lie within pickReach scene units of it.
const double torsoMiddle = limbPlacements[2].root.x / 2;
constexpr double pickReach = 5;

}  // namespace

void noteFigureDrawn(FigurePicks& picks, const GlLayer& layer, int record, double torso) {
  if (record < 0 || record >= maxSpherePositions) return;
  FigurePicks::Drawn& figure = picks.figures[record];
  transformCorner(figure.eye, layer.matrices, torsoMiddle * std::cos(torso),
                  torsoMiddle * std::sin(torso), 0);
  figure.drawn = true;
  for (int i = 0; i < 16; ++i) picks.projection[i] = layer.state.projection[i];
}

int pickFigure(const FigurePicks& picks, double x, double y) {
  const float* p = picks.projection;
  const double ndcX = 2 * x - 1;
  const double ndcY = 1 - 2 * y;
  int best = -1;
  double bestDistance = pickReach;
  for (int n = 0; n < sphereLayout().positionCount; ++n) {
    const FigurePicks::Drawn& figure = picks.figures[n];
    const double* e = figure.eye;
    const double depth = -e[2];
    if (!figure.drawn || !(depth > nearPlane) || !std::isfinite(e[0] + e[1])) continue;
    // Its place in the picture (perspective division), then the tap's offset from it in scene
    // units at its depth.
    const double w = p[3] * e[0] + p[7] * e[1] + p[11] * e[2] + p[15];
    const double figureX = (p[0] * e[0] + p[4] * e[1] + p[8] * e[2] + p[12]) / w;
    const double figureY = (p[1] * e[0] + p[5] * e[1] + p[9] * e[2] + p[13]) / w;
    const double distance =
        std::hypot((ndcX - figureX) * depth / p[0], (ndcY - figureY) * depth / p[5]);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = n;
    }
  }
  return best;
}
