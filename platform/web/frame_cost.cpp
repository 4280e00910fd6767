/*
 * Times frames on Emscripten's clock and adds them into the page's running sums.
 */
#include "frame_cost.h"

#include <emscripten.h>

FrameTimer startFrameTimer() {
  const double now = emscripten_get_now();
  // Start and last lap begin at one reading, with no part timed yet.
  return {now, now, 0, 0};
}

void lap(FrameTimer& timer, double& part) {
  const double now = emscripten_get_now();
  part += now - timer.last;
  timer.last = now;
}

void addFrame(FrameCost& cost, const FrameTimer& timer) {
  cost.frames += 1;
  cost.ticksMs += timer.ticksMs;
  cost.drawingMs += timer.drawingMs;
  // A frame started at 10 ms with its last lap at 16 adds 6, parts and bookkeeping alike.
  cost.totalMs += timer.last - timer.start;
}

void addPanelTime(FrameCost& cost, double ms, bool shown) {
  cost.panelShown += shown ? 1 : 0;
  cost.panelMs += ms;
  cost.totalMs += ms;
}
