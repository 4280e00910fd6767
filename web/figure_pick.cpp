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
  transformCorner(figure.origin, layer.matrices, 0, 0, 0);
  transformCorner(figure.axisX, layer.matrices, 1, 0, 0);
  transformCorner(figure.axisY, layer.matrices, 0, 1, 0);
  for (int i = 0; i < 3; ++i) {
    figure.axisX[i] -= figure.origin[i];
    figure.axisY[i] -= figure.origin[i];
  }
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

bool pictureToPlane(double at[2], const FigurePicks& picks, int record, double x, double y) {
  if (record < 0 || record >= maxSpherePositions || !picks.figures[record].drawn) return false;
  const FigurePicks::Drawn& f = picks.figures[record];
  const float* p = picks.projection;
  // The line of sight through the point, eye space (a symmetric perspective): t d, t > 0.
  const double d[3] = {(2 * x - 1) / p[0], (1 - 2 * y) / p[5], -1};
  // The plane's normal, x cross y; the line meets the plane where n . (t d - origin) = 0.
  const double* a = f.axisX;
  const double* b = f.axisY;
  const double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                       a[0] * b[1] - a[1] * b[0]};
  const double along = n[0] * d[0] + n[1] * d[1] + n[2] * d[2];
  const double t = (n[0] * f.origin[0] + n[1] * f.origin[1] + n[2] * f.origin[2]) / along;
  if (!(t > 0) || !std::isfinite(t)) return false;
  double r[3];
  for (int i = 0; i < 3; ++i) r[i] = t * d[i] - f.origin[i];
  at[0] = r[0] * a[0] + r[1] * a[1] + r[2] * a[2];
  at[1] = r[0] * b[0] + r[1] * b[1] + r[2] * b[2];
  return true;
}

bool planeToPicture(double xy[2], const FigurePicks& picks, int record, const double at[2]) {
  if (record < 0 || record >= maxSpherePositions || !picks.figures[record].drawn) return false;
  const FigurePicks::Drawn& f = picks.figures[record];
  const float* p = picks.projection;
  double e[3];
  for (int i = 0; i < 3; ++i) e[i] = f.origin[i] + at[0] * f.axisX[i] + at[1] * f.axisY[i];
  if (!(-e[2] > 0)) return false;
  xy[0] = (p[0] * e[0] / -e[2] + 1) / 2;
  xy[1] = (1 - p[5] * e[1] / -e[2]) / 2;
  return true;
}
