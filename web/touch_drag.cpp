// A finger or a pen dragged on the canvas turns the view through the same mouse-look code: the
// drag, in the canvas's 400-pixel units, is the pointer's displacement.

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "camera_input.h"
#include "main_loop_web.h"
#include "platform.h"

namespace {

// The drag's part of a canvas pixel not yet handed on.
double dragCarryX = 0;
double dragCarryY = 0;

// The most one move may carry, in canvas pixels: more than any screen, and far inside int.
constexpr double largestMove = 1e4;

}  // namespace

extern "C" {

// A drag begins: the pointer stands at the recentring point.
EMSCRIPTEN_KEEPALIVE void papercrowd_drag_start() {
  dragCarryX = 0;
  dragCarryY = 0;
  movePointer(recentreX, recentreY);
}

// The drag moved by (dx, dy) canvas pixels: the view turns as mouse look turns it. A move that is
// not a number or infinite comes from no real pointer and is ignored, so that the carry stays
// finite; a huge one is cut to largestMove.
EMSCRIPTEN_KEEPALIVE void papercrowd_drag_by(double dx, double dy) {
  if (!std::isfinite(dx) || !std::isfinite(dy)) return;
  dragCarryX += std::clamp(dx, -largestMove, largestMove);
  dragCarryY += std::clamp(dy, -largestMove, largestMove);
  const double wholeX = std::trunc(dragCarryX);
  const double wholeY = std::trunc(dragCarryY);
  dragCarryX -= wholeX;
  dragCarryY -= wholeY;
  int x = 0;
  int y = 0;
  readPointer(x, y);
  movePointer(x + static_cast<int>(wholeX), y + static_cast<int>(wholeY));
  turnViewByPointer();
  askForStill();
}

}  // extern "C"
