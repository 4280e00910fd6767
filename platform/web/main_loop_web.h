#pragma once

// The GLUT main loop on the browser's frames: each frame runs idle ticks until one asks for a
// redraw, then draws, as the desktop loop does between its events. The page's panel can pause it,
// step it one tick, slow it down, and a lost WebGL context holds it.

struct LoopCallbacks {
  void (*display)();
  void (*reshape)(int width, int height);
  void (*special)(int key, int x, int y);
  void (*idle)();
  bool redisplayPending;  // the window's first picture is asked for when it appears
  bool ended;             // the program ended: no more frames or keys
  // The page's own: run after every tick, and a still (a picture that leaves whatever the display
  // carries from frame to frame as it was); none where they are null.
  void (*afterTick)();
  void (*still)();
};

// What the page does to the loop. Paused, ticks and frames stop together; steps run while paused,
// one tick each, at most maxTicksPerFrame in a frame. A step, a key or a drag while paused shows
// the crowd as it is then in a still: a picture that leaves the rings' turn and the head's swing as
// they were, so that the frames after resuming are those of a page never paused. At slowDivisor n
// the loop runs on one browser frame in n: the same ticks and frames, n times slower. At
// fastMultiple n a browser frame runs the ticks of n frames and draws the last of them: n times
// faster, within maxTicksPerFrame.
struct LoopControl {
  bool paused;
  int stepsPending;
  bool stillPending;
  int slowDivisor;   // 1, 2 or 4
  int fastMultiple;  // 1, 2 or 4
  int framesSkipped;
  bool contextLost;  // nothing to draw with: ticks and frames wait for the context
};

// One browser frame: ticks until a redraw is asked for (at most maxTicksPerFrame), then the draw.
void runBrowserFrame();
constexpr int maxTicksPerFrame = 1000;

// Reshapes to the window's size and hands the frames to the browser; does not return to main.
void runBrowserLoop(int width, int height);

// A key from the page, as GLUT delivers a special key; nothing once the program has ended.
void deliverSpecialKey(int glutKey);

// While paused, the next browser frame draws a still of the crowd as it is now.
void askForStill();

// Stops the frames; the last picture stays on the canvas.
void endBrowserLoop();

// After endBrowserLoop, frames and keys again (the page's reset starts the program anew).
void restartBrowserLoop();

// Hands what the program wrote to standard output to the page's console, line end or not.
void flushStandardOutput();
