// The C functions the page's panel and the browser tests call (as Module._papercrowd_...): the
// loop's pause, step, pace and reset, the keys and the drives, the picture's size, the marked
// figure, and what the panel and the plot show.

#include <emscripten.h>

#include <cstdint>
#include <limits>

#include "camera_input.h"
#include "crowd_renderer.h"
#include "demo_state.h"
#include "energy_history.h"
#include "energy_plot.h"
#include "figure_mark.h"
#include "frame_cost.h"
#include "idle_tick.h"
#include "main_loop_web.h"
#include "page.h"
#include "platform.h"
#include "sphere_layout.h"
#include "start_up.h"
#include "time_integration.h"

namespace {

int clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

// A figure drawn on the sphere.
int drawnFigure(int record) { return clamp(record, 0, sphereLayout().positionCount - 1); }

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void papercrowd_pause(int paused) {
  loopControl.paused = paused != 0;
  tellPageStateChanged();
}
EMSCRIPTEN_KEEPALIVE int papercrowd_paused() { return loopControl.paused ? 1 : 0; }

// One tick more for the coming browser frames; only while paused. The count saturates: a script
// may call this far more often than an int counts.
EMSCRIPTEN_KEEPALIVE void papercrowd_step() {
  int& pending = loopControl.stepsPending;
  if (loopControl.paused && pending < std::numeric_limits<int>::max()) ++pending;
}

// 1 full speed, 2 half, 4 a quarter.
EMSCRIPTEN_KEEPALIVE void papercrowd_set_slow(int divisor) {
  loopControl.slowDivisor = divisor == 2 || divisor == 4 ? divisor : 1;
  loopControl.framesSkipped = 0;
}

// The state of program load again, without loading: figures, camera, drives, ticks, the rings
// and the head, mouse look off, the plot emptied; the next frame is the start-up frame. A program
// that has ended (F4) starts again.
EMSCRIPTEN_KEEPALIVE void papercrowd_reset() {
  setUpStartState();
  resetSceneState();
  crowd.limbDriveMode = 0;
  crowd.torsoDriveMode = 0;
  tickCount = 0;
  mouseLook = 1;
  showCursor(true);
  loopControl.stepsPending = 0;
  clearEnergyHistory(energyHistory, energyHistory.record, crowd.limbDriveMode,
                     crowd.torsoDriveMode);
  loopCallbacks.redisplayPending = true;
  restartBrowserLoop();
  tellPageStateChanged();
}
EMSCRIPTEN_KEEPALIVE int papercrowd_ended() { return loopCallbacks.ended ? 1 : 0; }

// A GLUT special key, through the same handler as the keyboard's.
EMSCRIPTEN_KEEPALIVE void papercrowd_key(int glutKey) { deliverSpecialKey(glutKey); }

// The torso drive alone (-1, 0 or +1), the limbs' left as they are: no key does this.
EMSCRIPTEN_KEEPALIVE void papercrowd_set_torso_mode(int mode) {
  if (loopCallbacks.ended) return;
  crowd.torsoDriveMode = clamp(mode, -1, 1);
  askForStill();
  tellPageStateChanged();
}

EMSCRIPTEN_KEEPALIVE double papercrowd_ticks() { return static_cast<double>(tickCount); }
EMSCRIPTEN_KEEPALIVE int papercrowd_limb_mode() { return crowd.limbDriveMode; }
EMSCRIPTEN_KEEPALIVE int papercrowd_torso_mode() { return crowd.torsoDriveMode; }
EMSCRIPTEN_KEEPALIVE int papercrowd_mouse_look() { return mouseLook == -1 ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int papercrowd_context_lost() { return loopControl.contextLost ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE double papercrowd_seconds_per_tick() { return 2 * timeStep; }

// Value k of record's state: 0 to 12 its joint angles, 13 to 25 its momenta.
EMSCRIPTEN_KEEPALIVE double papercrowd_state(int record, int k) {
  const int r = clamp(record, 0, figureCount - 1);
  const int j = clamp(k, 0, 2 * jointCount - 1);
  return j < jointCount ? crowd.jointAngles[r][j] : crowd.jointMomenta[r][j - jointCount];
}

// The camera: 0 x, 1 y, 2 z, 3 yaw, 4 pitch.
EMSCRIPTEN_KEEPALIVE double papercrowd_camera(int k) {
  const double values[5] = {camera.x, camera.y, camera.z, camera.yaw, camera.pitch};
  return values[clamp(k, 0, 4)];
}

// The canvas's drawing buffer became size x size pixels (the page keeps it square, at the
// screen's resolution): the same projection over the new viewport, drawn at once, since resizing
// the buffer cleared it.
EMSCRIPTEN_KEEPALIVE void papercrowd_resize(int size) {
  if (loopCallbacks.reshape == nullptr || size < 1) return;
  loopCallbacks.reshape(size, size);
  if (!loopControl.contextLost && loopCallbacks.still != nullptr) loopCallbacks.still();
}

// The figure marked in the crowd, one of those drawn, or -1 for none.
EMSCRIPTEN_KEEPALIVE void papercrowd_mark_figure(int record) {
  markedFigure = record < 0 ? -1 : drawnFigure(record);
  askForStill();
}
EMSCRIPTEN_KEEPALIVE int papercrowd_marked_figure() { return markedFigure; }

// The plotted record, one of those drawn; the plot starts again.
EMSCRIPTEN_KEEPALIVE void papercrowd_set_energy_record(int record) {
  clearEnergyHistory(energyHistory, drawnFigure(record), crowd.limbDriveMode, crowd.torsoDriveMode);
  tellPageStateChanged();
}
EMSCRIPTEN_KEEPALIVE int papercrowd_energy_record() { return energyHistory.record; }
EMSCRIPTEN_KEEPALIVE int papercrowd_energy_count() { return energyHistory.count; }

// The sample `age` ticks before the newest: 0 its tick, 1 kinetic, 2 potential energy (J).
EMSCRIPTEN_KEEPALIVE double papercrowd_energy(int age, int which) {
  const EnergyHistory& h = energyHistory;
  const int a = clamp(age, 0, energyHistoryLength - 1);
  if (which == 0) return static_cast<double>(h.newestTick - static_cast<std::uint64_t>(a));
  return energyAt(h, a, which == 1 ? 1 : 2);
}

// Lays the plot out over `columns` columns for a window of windowTicks ticks.
EMSCRIPTEN_KEEPALIVE void papercrowd_plot(int windowTicks, int columns) {
  layOutEnergyPlot(energyPlot, energyHistory, windowTicks, columns);
}
// Where the columns' lowest (high 0) or highest (high 1) values of a series lie in the program's
// memory (maxPlotColumns doubles): 0 kinetic, 1 potential, 2 total. The page reads them there,
// since a call per value cost the plot more than drawing it.
EMSCRIPTEN_KEEPALIVE const double* papercrowd_plot_values(int series, int high) {
  const int s = clamp(series, 0, energySeriesCount - 1);
  return high != 0 ? energyPlot.highest[s] : energyPlot.lowest[s];
}
// The plot's axes: 0 the y axis's low end, 1 its high end (J), 2 the window's first tick, 3 its
// length in ticks.
EMSCRIPTEN_KEEPALIVE double papercrowd_plot_axis(int k) {
  const double values[4] = {energyHistory.rangeLow, energyHistory.rangeHigh,
                            static_cast<double>(energyPlot.firstTick),
                            static_cast<double>(energyPlot.windowTicks)};
  return values[clamp(k, 0, 3)];
}

// The drive switches the plot marks: how many, and the one `age` before the newest: 0 its tick,
// 1 the limb mode, 2 the torso mode from then on.
EMSCRIPTEN_KEEPALIVE int papercrowd_drive_switches() { return energyHistory.switchCount; }
EMSCRIPTEN_KEEPALIVE double papercrowd_drive_switch(int age, int which) {
  const DriveSwitch& s = driveSwitchAt(energyHistory, clamp(age, 0, driveSwitchLength - 1));
  const double values[3] = {static_cast<double>(s.tick), static_cast<double>(s.limbMode),
                            static_cast<double>(s.torsoMode)};
  return values[clamp(which, 0, 2)];
}

// The page's script tells how long the panel ran (ms), and whether it drew itself again.
EMSCRIPTEN_KEEPALIVE void papercrowd_panel_ran(double ms, int shown) {
  addPanelTime(frameCost, ms, shown != 0);
}
// The page's own time since it started (frame_cost.h): 0 frames drawn, 1 the panel's redraws, then
// ms in 2 the ticks, 3 the drawing, 4 the panel, 5 all of it.
EMSCRIPTEN_KEEPALIVE double papercrowd_frame_cost(int k) {
  const FrameCost& c = frameCost;
  const double values[6] = {c.frames, c.panelShown, c.ticksMs, c.drawingMs, c.panelMs, c.totalMs};
  return values[clamp(k, 0, 5)];
}

}  // extern "C"
