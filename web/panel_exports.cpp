// The C functions the page's panel and the browser tests call (as Module._papercrowd_...): the
// loop's pause, step, pace and reset, the keys, and what the panel shows.

#include <emscripten.h>

#include <cstdint>
#include <limits>

#include "camera.h"
#include "camera_input.h"
#include "crowd.h"
#include "crowd_renderer.h"
#include "energy_history.h"
#include "idle_tick.h"
#include "joint_drives.h"
#include "main_loop_web.h"
#include "page.h"
#include "pointer.h"
#include "sphere_layout.h"
#include "start_up.h"

namespace {

int clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

// The slot of the sample `age` ticks before the newest.
int energySlot(int age) {
  const EnergyHistory& h = energyHistory;
  return ((h.newest - age) % energyHistoryLength + energyHistoryLength) % energyHistoryLength;
}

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
// and the head, mouse look off, the plot emptied; the next frame is the start-up frame.
EMSCRIPTEN_KEEPALIVE void papercrowd_reset() {
  if (loopCallbacks.ended) return;
  setUpStartState();
  resetSceneState();
  limbDriveMode = 0;
  torsoDriveMode = 0;
  tickCount = 0;
  mouseLook = 1;
  showCursor(true);
  loopControl.stepsPending = 0;
  clearEnergyHistory(energyHistory.record);
  loopCallbacks.redisplayPending = true;
  tellPageStateChanged();
}

// A GLUT special key, through the same handler as the keyboard's.
EMSCRIPTEN_KEEPALIVE void papercrowd_key(int glutKey) { deliverSpecialKey(glutKey); }

EMSCRIPTEN_KEEPALIVE double papercrowd_ticks() { return static_cast<double>(tickCount); }
EMSCRIPTEN_KEEPALIVE int papercrowd_limb_mode() { return limbDriveMode; }
EMSCRIPTEN_KEEPALIVE int papercrowd_torso_mode() { return torsoDriveMode; }
EMSCRIPTEN_KEEPALIVE int papercrowd_mouse_look() { return mouseLook == -1 ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int papercrowd_context_lost() { return loopControl.contextLost ? 1 : 0; }

// Value k of record's state: 0 to 12 its joint angles, 13 to 25 its momenta.
EMSCRIPTEN_KEEPALIVE double papercrowd_state(int record, int k) {
  const int r = clamp(record, 0, figureCount - 1);
  const int j = clamp(k, 0, 2 * jointCount - 1);
  return j < jointCount ? jointAngles[r][j] : jointMomenta[r][j - jointCount];
}

// The camera: 0 x, 1 y, 2 z, 3 yaw, 4 pitch.
EMSCRIPTEN_KEEPALIVE double papercrowd_camera(int k) {
  const double values[5] = {camera.x, camera.y, camera.z, camera.yaw, camera.pitch};
  return values[clamp(k, 0, 4)];
}

// The plotted record, one of those drawn; the plot starts again.
EMSCRIPTEN_KEEPALIVE void papercrowd_set_energy_record(int record) {
  clearEnergyHistory(clamp(record, 0, sphereLayout().positionCount - 1));
  tellPageStateChanged();
}
EMSCRIPTEN_KEEPALIVE int papercrowd_energy_record() { return energyHistory.record; }
EMSCRIPTEN_KEEPALIVE int papercrowd_energy_count() { return energyHistory.count; }

// The sample `age` ticks before the newest: 0 its tick, 1 kinetic, 2 potential energy (J).
EMSCRIPTEN_KEEPALIVE double papercrowd_energy(int age, int which) {
  const int slot = energySlot(clamp(age, 0, energyHistoryLength - 1));
  if (which == 0) return static_cast<double>(energyHistory.tick[slot]);
  return which == 1 ? energyHistory.kinetic[slot] : energyHistory.potential[slot];
}

}  // extern "C"
