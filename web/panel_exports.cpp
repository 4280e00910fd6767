// The C functions the page's script and the browser tests call (as Module._papercrowd_...): the
// loop's pause, step, pace and reset, the keys and the drives, the lab's settings, the picture's
// size, the marked and the tapped figure; and the structs the panel, the plot and the download
// read by field name (page_views.h), each export returning the address of one.

#include <emscripten.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "browser_platform.h"
#include "camera_input.h"
#include "demo_session.h"
#include "frame_cost.h"
#include "initial_momenta.h"
#include "joint_names.h"
#include "main_loop_web.h"
#include "page.h"
#include "page_state.h"
#include "platform.h"
#include "sphere_layout.h"
#include "start_up.h"

namespace {

int clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

DemoSession& session() { return *demoSession; }
PageState& page() { return pageOf(*demoSession); }

// A figure drawn on the sphere.
int drawnFigure(int record) { return clamp(record, 0, sphereLayout().positionCount - 1); }

bool isFinite(const FigureState& state) {
  for (int k = 0; k < jointCount; ++k) {
    if (!std::isfinite(state[k])) return false;
  }
  return true;
}

bool isFiniteFigure(const Crowd& crowd, int record) {
  return isFinite(crowd.jointAngles[record]) && isFinite(crowd.jointMomenta[record]);
}

// The figures whose state is no longer finite start again, at rest in the starting pose.
void restartFiguresBlownUp(Crowd& crowd) {
  for (int r = 0; r < figureCount; ++r) {
    if (isFiniteFigure(crowd, r)) continue;
    startingPose(crowd.jointAngles[r]);
    momentaFromRates(crowd.model, crowd.jointMomenta[r], crowd.jointAngles[r], ratesAtRest[r]);
  }
}

// The lab's settings from the next tick on; the plot marks that tick.
void setLabSettings(const LabSettings& settings) {
  PageState& p = page();
  p.lab = boundedLabSettings(settings, p.lab);
  applyLabSettings(session().crowd, p.lab);
  tellPageStateChanged();
}

// The page's Module.jointNames: the names the download's columns carry.
EM_JS(void, callJointNames, (const char* names),
      { Module.jointNames = UTF8ToString(names).split(' '); });

}  // namespace

extern "C" {

// The layouts of every struct below, for the page's views.js.
EMSCRIPTEN_KEEPALIVE const ViewLayouts* papercrowd_layouts() { return &viewLayouts(); }

EMSCRIPTEN_KEEPALIVE void papercrowd_pause(int paused) {
  browserPlatform->control.paused = paused != 0;
  tellPageStateChanged();
}

// One tick more for the coming browser frames; only while paused. The count saturates: a script
// may call this far more often than an int counts.
EMSCRIPTEN_KEEPALIVE void papercrowd_step() {
  int& pending = browserPlatform->control.stepsPending;
  if (browserPlatform->control.paused && pending < std::numeric_limits<int>::max()) ++pending;
}

// The pace as the speed buttons give it: a browser frame in `divisor` runs the ticks of
// `multiple` frames. 1 and 1 full speed; divisor 2 or 4 half or a quarter; multiple 2 or 4 twice or
// four times as fast. Other values count as 1.
EMSCRIPTEN_KEEPALIVE void papercrowd_set_speed(int divisor, int multiple) {
  const auto oneTwoOrFour = [](int n) { return n == 2 || n == 4 ? n : 1; };
  browserPlatform->control.slowDivisor = oneTwoOrFour(divisor);
  browserPlatform->control.fastMultiple = oneTwoOrFour(multiple);
  browserPlatform->control.framesSkipped = 0;
}

// The state of program load again, without loading: figures, camera, drives, ticks, the rings
// and the head, mouse look off, the plot emptied; the next frame is the start-up frame. The lab's
// settings stay: the experiment starts again. A program that has ended (F4) starts again.
EMSCRIPTEN_KEEPALIVE void papercrowd_reset() {
  DemoSession& s = session();
  PageState& p = page();
  setUpStartState(s);
  applyLabSettings(s.crowd, p.lab);
  s.animation = sceneAnimationAtLoad;
  s.framesDrawn = 0;
  s.framesAnimated = 0;
  s.crowd.limbDriveMode = 0;
  s.crowd.torsoDriveMode = 0;
  s.tickCount = 0;
  p.simulatedTime = 0;
  s.mouseLook = 1;
  showCursor(true);
  browserPlatform->control.stepsPending = 0;
  clearEnergyHistory(p.history, p.history.record, currentPlotSettings(s));
  p.push = {};  // the new crowd has no force
  browserPlatform->loop.redisplayPending = true;
  restartBrowserLoop();
  tellPageStateChanged();
}

// The view of program load again (the eye's place and direction), the run left as it is.
EMSCRIPTEN_KEEPALIVE void papercrowd_recentre_view() {
  session().camera = startCamera();
  askForStill();
  tellPageStateChanged();
}

// A GLUT special key, through the same handler as the keyboard's.
EMSCRIPTEN_KEEPALIVE void papercrowd_key(int glutKey) { deliverSpecialKey(glutKey); }

// The torso drive alone (-1, 0 or +1), the limbs' left as they are: no key does this.
EMSCRIPTEN_KEEPALIVE void papercrowd_set_torso_mode(int mode) {
  if (browserPlatform->loop.ended) return;
  session().crowd.torsoDriveMode = clamp(mode, -1, 1);
  askForStill();
  tellPageStateChanged();
}

// What the panel shows, as it is now.
EMSCRIPTEN_KEEPALIVE const PanelView* papercrowd_panel() {
  const DemoSession& s = session();
  PageState& p = page();
  PanelView& v = p.panel;
  v.tick = static_cast<double>(s.tickCount);
  v.secondsPerTick = 2 * s.crowd.timeStep;
  v.paused = browserPlatform->control.paused ? 1 : 0;
  v.limbMode = s.crowd.limbDriveMode;
  v.torsoMode = s.crowd.torsoDriveMode;
  v.mouseLook = s.mouseLook == -1 ? 1 : 0;
  v.ended = browserPlatform->loop.ended ? 1 : 0;
  v.contextLost = browserPlatform->control.contextLost ? 1 : 0;
  v.figuresBlownUp = 0;
  for (int r = 0; r < figureCount; ++r) v.figuresBlownUp += isFiniteFigure(s.crowd, r) ? 0 : 1;
  v.energyRecord = p.history.record;
  v.energyCount = p.history.count;
  v.markCount = p.history.markCount;
  v.markedFigure = p.markedFigure;
  v.historyLength = energyHistoryLength;
  return &v;
}

// The lab's settings as the crowd steps with them.
EMSCRIPTEN_KEEPALIVE const LabSettings* papercrowd_lab_settings() { return &page().lab; }

// The settings the page wants, written field by field: the current ones to start from.
EMSCRIPTEN_KEEPALIVE LabSettings* papercrowd_lab_request() {
  PageState& p = page();
  p.labRequest = p.lab;
  return &p.labRequest;
}
// The settings written from the next tick on, each brought into its range; a value that is not
// a number, or a scheme that is none, leaves that setting as it is.
EMSCRIPTEN_KEEPALIVE void papercrowd_apply_lab() { setLabSettings(page().labRequest); }

// The lab's controls: each setting's name, words, range and demo value, and the schemes.
EMSCRIPTEN_KEEPALIVE const LabControls* papercrowd_lab_controls() { return &page().labControls; }

// The demo's settings from the next tick on; the figures that blew up start again, and the plot's
// y axis fits the values from the next tick on (those of a blow-up would flatten them).
EMSCRIPTEN_KEEPALIVE void papercrowd_demo_values() {
  DemoSession& s = session();
  restartFiguresBlownUp(s.crowd);
  setLabSettings(demoLabSettings());
  refitEnergyRange(page().history, s.tickCount + 1);
  askForStill();
}

// A record's state, as it is now.
EMSCRIPTEN_KEEPALIVE const FigureView* papercrowd_figure(int record) {
  const Crowd& crowd = session().crowd;
  const int r = clamp(record, 0, figureCount - 1);
  FigureView& v = page().figure;
  for (int k = 0; k < jointCount; ++k) {
    v.angles[k] = crowd.jointAngles[r][k];
    v.momenta[k] = crowd.jointMomenta[r][k];
  }
  return &v;
}

// The camera, as the program keeps it.
EMSCRIPTEN_KEEPALIVE const Camera* papercrowd_camera() { return &session().camera; }

// The canvas's drawing buffer became size x size pixels (the page keeps it square, at the
// screen's resolution): the same projection over the new viewport, drawn at once, since resizing
// the buffer cleared it.
EMSCRIPTEN_KEEPALIVE void papercrowd_resize(int size) {
  if (browserPlatform->loop.reshape == nullptr || size < 1) return;
  browserPlatform->loop.reshape(size, size);
  if (!browserPlatform->control.contextLost && browserPlatform->loop.still != nullptr)
    browserPlatform->loop.still();
}

// The figure marked in the crowd, one of those drawn, or -1 for none.
EMSCRIPTEN_KEEPALIVE void papercrowd_mark_figure(int record) {
  page().markedFigure = record < 0 ? -1 : drawnFigure(record);
  askForStill();
}

// The figure drawn at (x, y) of the picture, 0 to 1 from its top left, or -1 for none there.
EMSCRIPTEN_KEEPALIVE int papercrowd_pick(double x, double y) {
  return pickFigure(page().picks, x, y);
}

// The plotted record, one of those drawn; the plot starts again.
EMSCRIPTEN_KEEPALIVE void papercrowd_set_energy_record(int record) {
  clearEnergyHistory(page().history, drawnFigure(record), currentPlotSettings(session()));
  tellPageStateChanged();
}

// The plotted record's sample `age` ticks before the newest (0 the newest).
EMSCRIPTEN_KEEPALIVE const SampleView* papercrowd_sample(int age) {
  PageState& p = page();
  const EnergyHistory& h = p.history;
  const int a = clamp(age, 0, energyHistoryLength - 1);
  const int slot = sampleSlot(h, a);
  SampleView& v = p.sample;
  v.tick = static_cast<double>(h.newestTick - static_cast<std::uint64_t>(a));
  v.time = h.time[slot];
  for (int k = 0; k < jointCount; ++k) {
    v.angles[k] = h.angles[slot][k];
    v.momenta[k] = h.momenta[slot][k];
  }
  v.kinetic = energyAt(h, a, 1);
  v.potential = energyAt(h, a, 2);
  return &v;
}

// Lays the plot out over `columns` columns for a window of windowTicks ticks. The page reads the
// columns' values where they lie in the program's memory, since a call per value cost the plot
// more than drawing it.
EMSCRIPTEN_KEEPALIVE const PlotView* papercrowd_plot(int windowTicks, int columns) {
  PageState& p = page();
  layOutEnergyPlot(p.plot, p.history, windowTicks, columns);
  PlotView& v = p.plotView;
  v.rangeLow = p.history.rangeLow;
  v.rangeHigh = p.history.rangeHigh;
  v.firstTick = static_cast<double>(p.plot.firstTick);
  v.windowTicks = static_cast<double>(p.plot.windowTicks);
  v.columns = p.plot.columns;
  for (int s = 0; s < energySeriesCount; ++s) {
    v.lowest[s] = static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(p.plot.lowest[s]));
    v.highest[s] = static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(p.plot.highest[s]));
  }
  v.seriesCount = energySeriesCount;
  return &v;
}

// The change the plot marks `age` marks before the newest (0 the newest).
EMSCRIPTEN_KEEPALIVE const MarkView* papercrowd_mark(int age) {
  PageState& p = page();
  const PlotMark& m = plotMarkAt(p.history, clamp(age, 0, plotMarkLength - 1));
  const LabSettings& lab = m.settings.lab;
  const int drives = limbChanged | torsoChanged;
  p.mark = {static_cast<double>(m.tick),
            lab.timeStep,
            lab.gravity,
            lab.gainScale,
            lab.driveTorque,
            m.settings.limbMode,
            m.settings.torsoMode,
            static_cast<std::int32_t>(lab.scheme),
            m.changed,
            (m.changed & drives) != 0 ? 1 : 0,
            (m.changed & ~drives) != 0 ? 1 : 0};
  return &p.mark;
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
  addPanelTime(browserPlatform->frameCost, ms, shown != 0);
}
// The page's own time since it started (frame_cost.h).
EMSCRIPTEN_KEEPALIVE const FrameCost* papercrowd_frame_cost() {
  return &browserPlatform->frameCost;
}

}  // extern "C"
