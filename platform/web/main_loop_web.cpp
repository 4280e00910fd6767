#include "main_loop_web.h"

#include <emscripten.h>

#include "browser_platform.h"
#include "frame_cost.h"
#include "page.h"

namespace {

void runTick() {
  browserPlatform->loop.idle();
  if (browserPlatform->loop.afterTick != nullptr) browserPlatform->loop.afterTick();
}

// The frame's picture into the frames' cost, then the panel told, which times itself (it may also
// run between frames).
void drawAndShow(FrameTimer& timer, void (*draw)()) {
  draw();
  lap(timer, timer.drawingMs);
  addFrame(browserPlatform->frameCost, timer);
  tellPageStateChanged(true);
}

void drawIfAsked(FrameTimer& timer) {
  LoopCallbacks& loop = browserPlatform->loop;
  if (loop.ended || !loop.redisplayPending) return;
  loop.redisplayPending = false;
  if (loop.display != nullptr) drawAndShow(timer, loop.display);
}

// The crowd as it is now, drawn without moving on what the frames carry.
void drawStill(FrameTimer& timer) {
  LoopCallbacks& loop = browserPlatform->loop;
  if (loop.ended || loop.still == nullptr) return;
  drawAndShow(timer, loop.still);
}

}  // namespace

void runBrowserFrame() {
  LoopCallbacks& loop = browserPlatform->loop;
  LoopControl& control = browserPlatform->control;
  if (loop.ended || control.contextLost || loop.idle == nullptr) return;
  FrameTimer timer = startFrameTimer();
  if (control.paused) {
    // Steps sent faster than frames run (a script, clicks while the context was lost) go on over
    // the next frames, at most maxTicksPerFrame a frame, so that the tab keeps drawing.
    const bool stepped = control.stepsPending > 0;
    for (int tick = 0; control.stepsPending > 0 && tick < maxTicksPerFrame && !loop.ended;
         ++tick, --control.stepsPending) {
      runTick();
    }
    lap(timer, timer.ticksMs);
    if (loop.redisplayPending) {
      drawIfAsked(timer);
    } else if (stepped || control.stillPending) {
      drawStill(timer);
    }
    control.stillPending = false;
    return;
  }
  control.stepsPending = 0;
  control.stillPending = false;
  if (++control.framesSkipped < control.slowDivisor) return;
  control.framesSkipped = 0;
  // The ticks of fastMultiple frames; the redraws asked for between them are the frames skipped.
  // A redraw asked for before any tick (a reset's start-up frame) is drawn as it is.
  int tick = 0;
  for (int frame = 0; frame < control.fastMultiple; ++frame) {
    if (frame > 0) {
      if (tick == 0 || tick >= maxTicksPerFrame || loop.ended) break;
      loop.redisplayPending = false;
    }
    for (; !loop.redisplayPending && tick < maxTicksPerFrame && !loop.ended; ++tick) runTick();
  }
  lap(timer, timer.ticksMs);
  drawIfAsked(timer);
}

void runBrowserLoop(int width, int height) {
  if (browserPlatform->loop.ended) return;  // no window to draw in
  if (browserPlatform->loop.reshape != nullptr) browserPlatform->loop.reshape(width, height);
  // 0 frames per second: the browser's own frame rate (requestAnimationFrame).
  emscripten_set_main_loop(runBrowserFrame, 0, 1);
}

void deliverSpecialKey(int glutKey) {
  if (browserPlatform->loop.ended || browserPlatform->loop.special == nullptr) return;
  browserPlatform->loop.special(glutKey, 0, 0);
  askForStill();
  tellPageStateChanged();
}

void askForStill() {
  if (browserPlatform->control.paused) browserPlatform->control.stillPending = true;
}

void endBrowserLoop() {
  browserPlatform->loop.ended = true;
  emscripten_cancel_main_loop();
}

void restartBrowserLoop() {
  if (!browserPlatform->loop.ended || browserPlatform->loop.idle == nullptr) return;
  browserPlatform->loop.ended = false;
  emscripten_set_main_loop(runBrowserFrame, 0, 0);
}
