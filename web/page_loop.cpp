// The page's part of the browser loop: after each tick the chosen figure's state and energy go
// into the plot's history, and a still draws the crowd as it is without moving the rings' turn or
// the head's swing on.

#include "page_loop.h"

#include "crowd.h"
#include "crowd_renderer.h"
#include "demo_state.h"
#include "display.h"
#include "figure_energy.h"
#include "idle_tick.h"
#include "main_loop_web.h"

LabSettings labSettings = demoLabSettings();
double simulatedTime = 0;

PlotSettings currentPlotSettings() {
  return {crowd.limbDriveMode, crowd.torsoDriveMode, labSettings};
}

namespace {

// The energy's own evaluations, apart from the crowd's.
FigureWorkspace energyWorkspace;

void recordSample() {
  simulatedTime += 2 * crowd.timeStep;
  FigureSample sample;
  const int record = energyHistory.record;
  sample.tick = tickCount;
  sample.time = simulatedTime;
  sample.angles = crowd.jointAngles[record];
  sample.momenta = crowd.jointMomenta[record];
  figureEnergy(crowd.model, energyWorkspace, sample.kinetic, sample.potential, sample.momenta,
               sample.angles);
  appendSample(energyHistory, sample, currentPlotSettings());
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
    loopCallbacks.afterTick = recordSample;
    loopCallbacks.still = drawStill;
    clearEnergyHistory(energyHistory, 0, currentPlotSettings());
  }
};
const PageLoopBeforeMain pageLoopBeforeMain;

}  // namespace
