// The page's part of the browser loop: after each tick the chosen figure's energy goes into the
// plot's history, and a still draws the crowd as it is without moving the rings' turn or the
// head's swing on.

#include "crowd.h"
#include "crowd_renderer.h"
#include "energy_history.h"
#include "figure_energy.h"
#include "idle_tick.h"
#include "joint_drives.h"
#include "main_loop_web.h"

namespace {

void recordEnergy() {
  EnergyHistory& h = energyHistory;
  double kinetic = 0;
  double potential = 0;
  figureEnergy(kinetic, potential, jointMomenta[h.record], jointAngles[h.record]);
  appendEnergy(h, tickCount, kinetic, potential, limbDriveMode, torsoDriveMode);
}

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
    clearEnergyHistory(energyHistory, 0, 0, 0);
  }
};
const PageLoopBeforeMain pageLoopBeforeMain;

}  // namespace
