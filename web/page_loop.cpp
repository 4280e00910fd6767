// The page's part of the browser loop: after each tick the chosen figure's energy goes into the
// plot's history, and a still draws the crowd as it is without moving the rings' turn or the
// head's swing on.

#include "crowd.h"
#include "crowd_renderer.h"
#include "demo_state.h"
#include "display.h"
#include "energy_history.h"
#include "figure_energy.h"
#include "idle_tick.h"
#include "joint_drives.h"
#include "main_loop_web.h"

namespace {

// The energy's own evaluations, apart from the crowd's.
FigureWorkspace energyWorkspace;

void recordEnergy() {
  EnergyHistory& h = energyHistory;
  double kinetic = 0;
  double potential = 0;
  figureEnergy(figureModel, energyWorkspace, kinetic, potential, crowd.jointMomenta[h.record],
               crowd.jointAngles[h.record]);
  appendEnergy(h, tickCount, kinetic, potential, crowd.limbDriveMode, crowd.torsoDriveMode);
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
