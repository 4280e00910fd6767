/*
 * Drives the GLUT-style callbacks from the browser's frames. Each frame calls idle until a redraw
 * is pending or maxTicksPerFrame ticks have passed, then draws at most once. Ending stops both the
 * frames and keys.
 */
#include "main_loop_web.h"

#include <emscripten.h>

LoopCallbacks loopCallbacks = {nullptr, nullptr, nullptr, nullptr, true, false};

void runBrowserFrame() {
  LoopCallbacks& loop = loopCallbacks;
  if (loop.ended) return;
  // A redraw still pending from the last frame skips the ticks and goes straight to the draw.
  for (int tick = 0; !loop.redisplayPending && loop.idle != nullptr && tick < maxTicksPerFrame;
       ++tick) {
    loop.idle();
    if (loop.ended) return;
  }
  if (!loop.redisplayPending) return;
  loop.redisplayPending = false;
  if (loop.display != nullptr) loop.display();
}

void runBrowserLoop(int width, int height) {
  if (loopCallbacks.reshape != nullptr) loopCallbacks.reshape(width, height);
  // 0 frames per second: the browser's own frame rate (requestAnimationFrame).
  emscripten_set_main_loop(runBrowserFrame, 0, 1);
}

void deliverSpecialKey(int glutKey) {
  if (loopCallbacks.ended || loopCallbacks.special == nullptr) return;
  loopCallbacks.special(glutKey, 0, 0);
}

void endBrowserLoop() {
  loopCallbacks.ended = true;
  emscripten_cancel_main_loop();
}
