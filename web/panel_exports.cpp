// The C functions the page's panel and the browser tests call (as Module._papercrowd_...): the
// loop's pause, step, pace and reset, the keys and the drives, the lab's settings, the picture's
// size, the marked and the tapped figure, and what the panel, the plot and the download show.

#include <emscripten.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "camera_input.h"
#include "crowd_renderer.h"
#include "demo_state.h"
#include "energy_history.h"
#include "energy_plot.h"
#include "figure_mark.h"
#include "figure_pick.h"
#include "frame_cost.h"
#include "idle_tick.h"
#include "initial_momenta.h"
#include "joint_names.h"
#include "lab_settings.h"
#include "main_loop_web.h"
#include "page.h"
#include "page_loop.h"
#include "platform.h"
#include "sphere_layout.h"
#include "start_up.h"
#include "time_integration.h"

namespace {

int clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

// A figure drawn on the sphere.
int drawnFigure(int record) { return clamp(record, 0, sphereLayout().positionCount - 1); }

bool isFinite(const FigureState& state) {
  for (int k = 0; k < jointCount; ++k) {
    if (!std::isfinite(state[k])) return false;
  }
  return true;
}

bool isFiniteFigure(int record) {
  return isFinite(crowd.jointAngles[record]) && isFinite(crowd.jointMomenta[record]);
}

// The figures whose state is no longer finite start again, at rest in the starting pose.
void restartFiguresBlownUp() {
  for (int r = 0; r < figureCount; ++r) {
    if (isFiniteFigure(r)) continue;
    startingPose(crowd.jointAngles[r]);
    momentaFromRates(crowd.model, crowd.jointMomenta[r], crowd.jointAngles[r], ratesAtRest[r]);
  }
}

// The lab's settings from the next tick on; the plot marks that tick.
void setLabSettings(const LabSettings& settings) {
  labSettings = boundedLabSettings(settings, labSettings);
  applyLabSettings(crowd, labSettings);
  tellPageStateChanged();
}

// The page's Module.jointNames: the names the download's columns carry.
EM_JS(void, callJointNames, (const char* names),
      { Module.jointNames = UTF8ToString(names).split(' '); });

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

// The pace as the speed buttons give it: a browser frame in `divisor` runs the ticks of
// `multiple` frames. 1 and 1 full speed; divisor 2 or 4 half or a quarter; multiple 2 or 4 twice or
// four times as fast. Other values count as 1.
EMSCRIPTEN_KEEPALIVE void papercrowd_set_speed(int divisor, int multiple) {
  const auto oneTwoOrFour = [](int n) { return n == 2 || n == 4 ? n : 1; };
  loopControl.slowDivisor = oneTwoOrFour(divisor);
  loopControl.fastMultiple = oneTwoOrFour(multiple);
  loopControl.framesSkipped = 0;
}

// The state of program load again, without loading: figures, camera, drives, ticks, the rings
// and the head, mouse look off, the plot emptied; the next frame is the start-up frame. The lab's
// settings stay: the experiment starts again. A program that has ended (F4) starts again.
EMSCRIPTEN_KEEPALIVE void papercrowd_reset() {
  setUpStartState();
  applyLabSettings(crowd, labSettings);
  resetSceneState();
  crowd.limbDriveMode = 0;
  crowd.torsoDriveMode = 0;
  tickCount = 0;
  simulatedTime = 0;
  mouseLook = 1;
  showCursor(true);
  loopControl.stepsPending = 0;
  clearEnergyHistory(energyHistory, energyHistory.record, currentPlotSettings());
  loopCallbacks.redisplayPending = true;
  restartBrowserLoop();
  tellPageStateChanged();
}
EMSCRIPTEN_KEEPALIVE int papercrowd_ended() { return loopCallbacks.ended ? 1 : 0; }

// The view of program load again (the eye's place and direction), the run left as it is.
EMSCRIPTEN_KEEPALIVE void papercrowd_recentre_view() {
  camera = startCamera();
  askForStill();
  tellPageStateChanged();
}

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
EMSCRIPTEN_KEEPALIVE double papercrowd_seconds_per_tick() { return 2 * crowd.timeStep; }

// The lab: the scheme (0 demo, 1 heun, 2 semi-implicit Euler, 3 rk4), the step (s), gravity
// (m/s^2 downward), the gain scale and the drive torque (N m), each brought into its range; a
// value that is not a number leaves that setting as it is.
EMSCRIPTEN_KEEPALIVE void papercrowd_set_lab(int scheme, double step, double gravity,
                                             double gainScale, double driveTorque) {
  setLabSettings({static_cast<Scheme>(scheme), step, gravity, gainScale, driveTorque});
}
// Setting k of the lab as the crowd steps with it, in the order papercrowd_set_lab takes them;
// k 5 to 12 the ranges' ends: step, gravity, gain scale, drive torque, low then high.
EMSCRIPTEN_KEEPALIVE double papercrowd_lab(int k) {
  const LabSettings& s = labSettings;
  const double values[13] = {static_cast<double>(s.scheme),
                             s.timeStep,
                             s.gravity,
                             s.gainScale,
                             s.driveTorque,
                             labTimeStepRange[0],
                             labTimeStepRange[1],
                             labGravityRange[0],
                             labGravityRange[1],
                             labGainScaleRange[0],
                             labGainScaleRange[1],
                             labDriveTorqueRange[0],
                             labDriveTorqueRange[1]};
  return values[clamp(k, 0, 12)];
}
// The demo's settings from the next tick on; the figures that blew up start again, and the plot's
// y axis fits the values from the next tick on (those of a blow-up would flatten them).
EMSCRIPTEN_KEEPALIVE void papercrowd_demo_values() {
  restartFiguresBlownUp();
  setLabSettings(demoLabSettings());
  refitEnergyRange(energyHistory, tickCount + 1);
  askForStill();
}
// How many of the figures' states hold a value that is not finite.
EMSCRIPTEN_KEEPALIVE int papercrowd_figures_blown_up() {
  int count = 0;
  for (int r = 0; r < figureCount; ++r) count += isFiniteFigure(r) ? 0 : 1;
  return count;
}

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

// The figure drawn at (x, y) of the picture, 0 to 1 from its top left, or -1 for none there.
EMSCRIPTEN_KEEPALIVE int papercrowd_pick(double x, double y) { return pickFigure(x, y); }

// The plotted record, one of those drawn; the plot starts again.
EMSCRIPTEN_KEEPALIVE void papercrowd_set_energy_record(int record) {
  clearEnergyHistory(energyHistory, drawnFigure(record), currentPlotSettings());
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
// length in ticks, 4 the most ticks the history holds.
EMSCRIPTEN_KEEPALIVE double papercrowd_plot_axis(int k) {
  const double values[5] = {
      energyHistory.rangeLow, energyHistory.rangeHigh, static_cast<double>(energyPlot.firstTick),
      static_cast<double>(energyPlot.windowTicks), static_cast<double>(energyHistoryLength)};
  return values[clamp(k, 0, 4)];
}

// The changes the plot marks: how many, and the one `age` before the newest: 0 its tick, 1 the
// limb and 2 the torso mode, 3 to 7 the lab's settings as papercrowd_lab gives them, from then
// on; 8 what changed (bits: 1 limb, 2 torso, 4 scheme, 8 step, 16 gravity, 32 gains, 64 drive).
EMSCRIPTEN_KEEPALIVE int papercrowd_marks() { return energyHistory.markCount; }
EMSCRIPTEN_KEEPALIVE double papercrowd_mark(int age, int which) {
  const PlotMark& m = plotMarkAt(energyHistory, clamp(age, 0, plotMarkLength - 1));
  const LabSettings& lab = m.settings.lab;
  const double values[9] = {static_cast<double>(m.tick),
                            static_cast<double>(m.settings.limbMode),
                            static_cast<double>(m.settings.torsoMode),
                            static_cast<double>(lab.scheme),
                            lab.timeStep,
                            lab.gravity,
                            lab.gainScale,
                            lab.driveTorque,
                            static_cast<double>(m.changed)};
  return values[clamp(which, 0, 8)];
}

// The plotted record's sample `age` ticks before the newest, as the download's columns: 0 the
// tick, 1 its time (s), 2 to 14 the angles, 15 to 27 the momenta, 28 kinetic, 29 potential
// energy (J).
EMSCRIPTEN_KEEPALIVE double papercrowd_sample(int age, int k) {
  const EnergyHistory& h = energyHistory;
  const int a = clamp(age, 0, energyHistoryLength - 1);
  const int slot = sampleSlot(h, a);
  const int c = clamp(k, 0, 2 * jointCount + 3);
  if (c == 0) return static_cast<double>(h.newestTick - static_cast<std::uint64_t>(a));
  if (c == 1) return h.time[slot];
  if (c < 2 + jointCount) return h.angles[slot][c - 2];
  if (c < 2 + 2 * jointCount) return h.momenta[slot][c - 2 - jointCount];
  return c == 2 + 2 * jointCount ? h.kinetic[slot] : h.potential[slot];
}

// Sets Module.jointNames, the joints' names in JointId order.
EMSCRIPTEN_KEEPALIVE void papercrowd_joint_names() {
  char names[256] = {};
  int at = 0;
  for (int k = 0; k < jointCount; ++k) {
    for (const char* c = jointNames[k]; *c != '\0' && at < 254; ++c) names[at++] = *c;
    if (k + 1 < jointCount) names[at++] = ' ';
  }
  callJointNames(names);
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
