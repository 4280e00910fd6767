/*
 * Measures a screenshot's coloured pixels and predicts where scene points land in the demo's
 * window. footprintIn gathers sums over the window, a disc or a ring in one pass and turns them
 * into a centroid, spread, mean radius and mean saturation. averageFootprint grabs pictures spaced
 * by new pictures and averages their footprints. projectPoint rebuilds the gluLookAt basis from
 * the camera pose and scales by the field of view, and sphereOutlineCentre builds on it to find
 * the middle of a sphere's projected outline.
 */
#include "picture_stats.h"

#include <algorithm>
#include <cmath>

// All three channels must reach 250: a pixel with one channel at 249 counts as coloured.
bool isWhite(const std::uint8_t* rgb) { return rgb[0] >= 250 && rgb[1] >= 250 && rgb[2] >= 250; }

int colouredIn(const Screenshot& shot, int x0, int y0, int x1, int y1) {
  int count = 0;
  // Clamping the bounds clips the box to the picture; a box wholly outside it gives 0.
  for (int y = std::max(y0, 0); y <= std::min(y1, shot.height - 1); ++y)
    for (int x = std::max(x0, 0); x <= std::min(x1, shot.width - 1); ++x)
      count += !isWhite(shot.at(x, y));
  return count;
}

double saturation(const std::uint8_t* rgb) {
  // (max - min) / max: (255, 128, 0) gives 1 and (200, 100, 100) gives 0.5; black returns 0 rather
  // than dividing by zero.
  const int high = std::max({rgb[0], rgb[1], rgb[2]}), low = std::min({rgb[0], rgb[1], rgb[2]});
  return high == 0 ? 0 : double(high - low) / high;
}

Footprint footprintIn(const Screenshot& shot, double x, double y, double radius,
                      double innerRadius) {
  Footprint f;
  double sumX = 0, sumY = 0, sumSquares = 0, sumRadius = 0, sumSaturation = 0;
  for (int row = 0; row < shot.height; ++row)
    for (int column = 0; column < shot.width; ++column) {
      // Distances run to pixel centres, column + 0.5 and row + 0.5.
      const double r = std::hypot(column + 0.5 - x, row + 0.5 - y);
      // With radius 0 every pixel is taken and innerRadius has no effect.
      if (radius > 0 && (r >= radius || r < innerRadius)) continue;
      const std::uint8_t* pixel = shot.at(column, row);
      if (isWhite(pixel)) continue;
      ++f.coloured;
      sumX += column + 0.5;
      sumY += row + 0.5;
      // The spread follows from the mean of x² + y² minus the squared centroid, so only running
      // sums are needed.
      sumSquares += (column + 0.5) * (column + 0.5) + (row + 0.5) * (row + 0.5);
      sumRadius += r;
      sumSaturation += saturation(pixel);
    }
  // With no coloured pixel every other field stays 0.
  if (f.coloured == 0) return f;
  const double n = f.coloured;
  f.centreX = sumX / n;
  f.centreY = sumY / n;
  // The max with 0 keeps rounding from handing sqrt a tiny negative number.
  f.spread =
      std::sqrt(std::max(0.0, sumSquares / n - f.centreX * f.centreX - f.centreY * f.centreY));
  f.meanRadius = sumRadius / n;
  f.meanSaturation = sumSaturation / n;
  return f;
}

Footprint footprint(const Screenshot& shot) { return footprintIn(shot, 0, 0, 0); }

bool averageFootprint(Footprint& average, const XSession& session, RunningProgram& program,
                      int frames, int picturesApart, int timeoutMs, double x, double y,
                      double radius) {
  average = Footprint{};
  Screenshot shot, previous;
  if (!grabWindow(shot, session, program.window)) return false;
  for (int i = 0; i < frames; ++i) {
    // The first frame uses the picture already grabbed; each later one waits for picturesApart new
    // pictures first.
    for (int k = 0; k < (i > 0 ? picturesApart : 0); ++k) {
      previous = shot;
      if (!waitForNewPicture(shot, program, session, previous, timeoutMs)) return false;
    }
    const Footprint f = footprintIn(shot, x, y, radius);
    average.coloured += f.coloured;
    // Each mean is divided by frames as it is added, while coloured is summed as an int and
    // divided once, truncating: 10, 11 and 11 over 3 frames give 32 / 3 = 10.
    average.centreX += f.centreX / frames;
    average.centreY += f.centreY / frames;
    average.spread += f.spread / frames;
    average.meanRadius += f.meanRadius / frames;
    average.meanSaturation += f.meanSaturation / frames;
  }
  average.coloured /= frames;
  return true;
}

// The demo's window and its vertical field of view.
constexpr double windowWidth = 400, windowHeight = 400;
// The vertical field of view; with square pixels viewScale is 200 / tan(30°), about 346.4 pixels.
constexpr double fieldOfViewRadians = 60 * 3.14159265358979323846 / 180;

// Pixels per unit of tan(angle off the view axis), vertically and, with square pixels, across.
static double viewScale() { return windowHeight / 2.0 / std::tan(fieldOfViewRadians / 2); }

bool projectPoint(double& column, double& row, const CameraPose& camera, double x, double y,
                  double z) {
  // The view of gluLookAt: forward f along the view direction, side s = f x up, true up u = s x f.
  const double f[3] = {std::sin(camera.yaw) * std::cos(camera.pitch), -std::sin(camera.pitch),
                       std::cos(camera.yaw) * std::cos(camera.pitch)};
  // Its length is |cos(pitch)|, so dividing by it leaves s of unit length.
  double s[3] = {-f[2], 0, f[0]};  // f x (0, 1, 0)
  const double sLength = std::hypot(s[0], s[2]);
  s[0] /= sLength;
  s[2] /= sLength;
  const double u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2],
                       s[0] * f[1] - s[1] * f[0]};
  const double p[3] = {x - camera.x, y - camera.y, z - camera.z};
  const double right = s[0] * p[0] + s[1] * p[1] + s[2] * p[2];
  const double up = u[0] * p[0] + u[1] * p[1] + u[2] * p[2];
  const double depth = f[0] * p[0] + f[1] * p[1] + f[2] * p[2];
  // A point on or behind the eye's plane has no projection.
  if (depth <= 0) return false;
  // Rows grow downward while up grows upward, hence the minus below; with the default camera, the
  // point (10, 0, 0) has depth 100 and right 10, so its column is 200 + 346.4 × 0.1, about 234.6.
  column = windowWidth / 2.0 + viewScale() * right / depth;
  row = windowHeight / 2.0 - viewScale() * up / depth;
  return true;
}

bool sphereOutlineCentre(double& column, double& row, const CameraPose& camera, double radius) {
  // The centre's direction as seen by the eye: horizontal and vertical angles off the view axis.
  double centreColumn = 0, centreRow = 0;
  // Only the centre's pixel offsets are kept; atan turns them back into angles off the view axis.
  if (!projectPoint(centreColumn, centreRow, camera, 0, 0, 0)) return false;
  const double distance = std::hypot(camera.x, camera.y, camera.z);
  // An eye inside or on the sphere sees no outline.
  if (distance <= radius) return false;
  const double scale = viewScale();
  // The half-angle of the cone of tangents: radius 50 at distance 100 gives 30°.
  const double across = std::asin(radius / distance);  // the outline's angular radius
  const auto middle = [&](double offset) {
    const double angle = std::atan(offset / scale);
    // The outline's edges lie at angle ± across, and their midpoint in tan lies further out than
    // tan(angle); at angle 0 the two terms cancel, so the default camera gives the centre (200,
    // 200).
    return scale * (std::tan(angle + across) + std::tan(angle - across)) / 2;
  };
  column = windowWidth / 2.0 + middle(centreColumn - windowWidth / 2.0);
  // The offset keeps its sign through middle, so the row needs a plus here, unlike projectPoint's
  // minus.
  row = windowHeight / 2.0 + middle(centreRow - windowHeight / 2.0);
  return true;
}
