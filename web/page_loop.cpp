// The page's part of the browser loop: each tick's energy goes into the plot's history, and a
// still draws the crowd as it is without moving the rings' turn or the head's swing on.

#include "crowd_renderer.h"
#include "display.h"
#include "energy_history.h"
#include "main_loop_web.h"

namespace {

void drawStill() {
  const double spin = spinAngle;
  const float tilt = headTilt;
  const float tiltSpeed = headTiltSpeed;
  drawScene();
  spinAngle = spin;
  headTilt = tilt;
  headTiltSpeed = tiltSpeed;
}

struct PageLoopBeforeMain {
  PageLoopBeforeMain() {
    loopCallbacks.afterTick = recordEnergy;
    loopCallbacks.still = drawStill;
  }
};
const PageLoopBeforeMain pageLoopBeforeMain;

}  // namespace
