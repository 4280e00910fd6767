// A finger or a pen dragged on the canvas turns the view through the same mouse-look code: the
// drag, in the canvas's 400-pixel units, is the pointer's displacement. Two fingers pinched fly
// the eye along the view, within the distances from the sphere at which the crowd is seen.

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "camera_input.h"
#include "demo_session.h"
#include "figure_drawing.h"
#include "main_loop_web.h"
#include "page_state.h"
#include "platform.h"

namespace {

// The most one move may carry, in canvas pixels: more than any screen, and far inside int.
constexpr double largestMove = 1e4;

// A pinch keeps the eye between these distances from the sphere's centre (scene units). Nearer, it
// would pass among the figures (lying up to about a figure's height above the sphere); farther,
// the fog, thick at 70 units from the eye, would hide the sphere's near side. The start's eye is
// at 100.
constexpr double pinchNearest = sphereRadius + 10;
constexpr double pinchFarthest = 100;

double eyeDistance(const Camera& camera) {
  return std::sqrt(camera.x * camera.x + camera.y * camera.y + camera.z * camera.z);
}

// How far the distance d lies outside the pinch's band.
double outsideBand(double d) { return std::max({pinchNearest - d, d - pinchFarthest, 0.0}); }

}  // namespace

extern "C" {

// A drag begins: the pointer stands at the recentring point.
EMSCRIPTEN_KEEPALIVE void papercrowd_drag_start() {
  double* carry = pageOf(*demoSession).dragCarry;
  carry[0] = 0;
  carry[1] = 0;
  movePointer(recentreX, recentreY);
}

// The drag moved by (dx, dy) canvas pixels: the view turns as mouse look turns it. A move that is
// not a number or infinite comes from no real pointer and is ignored, so that the carry stays
// finite; a huge one is cut to largestMove.
EMSCRIPTEN_KEEPALIVE void papercrowd_drag_by(double dx, double dy) {
  if (!std::isfinite(dx) || !std::isfinite(dy)) return;
  double* carry = pageOf(*demoSession).dragCarry;
  carry[0] += std::clamp(dx, -largestMove, largestMove);
  carry[1] += std::clamp(dy, -largestMove, largestMove);
  const double wholeX = std::trunc(carry[0]);
  const double wholeY = std::trunc(carry[1]);
  carry[0] -= wholeX;
  carry[1] -= wholeY;
  int x = 0;
  int y = 0;
  readPointer(x, y);
  movePointer(x + static_cast<int>(wholeX), y + static_cast<int>(wholeY));
  turnViewByPointer(demoSession->camera);
  askForStill();
}

// A pinch: the eye flies `units` along the view (forward when positive), as far as it may. A
// move may end inside the band, or nearer it than the eye was (an eye flown out of it by the keys
// comes back); of a move that would leave the band, the part inside it is made, found by halving.
// One move goes at most pinchNearest, so that it cannot jump across the sphere; then the part
// allowed is a prefix of it.
EMSCRIPTEN_KEEPALIVE void papercrowd_fly_by(double units) {
  if (!std::isfinite(units)) return;
  const double move = std::clamp(units, -pinchNearest, pinchNearest);
  Camera& camera = demoSession->camera;
  const Camera start = camera;
  const double startOutside = outsideBand(eyeDistance(camera));
  const auto allowed = [&](double fraction) {
    camera = start;
    moveAlongView(camera, fraction * move);
    return outsideBand(eyeDistance(camera)) <= startOutside;
  };
  double low = 0;
  double high = 1;
  if (allowed(1)) {
    low = 1;
  } else {
    for (int halving = 0; halving < 40; ++halving) {
      const double middle = (low + high) / 2;
      (allowed(middle) ? low : high) = middle;
    }
  }
  camera = start;
  moveAlongView(camera, low * move);
  askForStill();
}

}  // extern "C"
