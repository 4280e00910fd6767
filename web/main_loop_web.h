#pragma once

// The GLUT main loop on the browser's frames: each frame runs idle ticks until one asks for a
// redraw, then draws, as the desktop loop does between its events.

struct LoopCallbacks {
  void (*display)();
  void (*reshape)(int width, int height);
  void (*special)(int key, int x, int y);
  void (*idle)();
  bool redisplayPending;  // the window's first picture is asked for when it appears
  bool ended;             // the program ended: no more frames or keys
};
extern LoopCallbacks loopCallbacks;

// One browser frame: ticks until a redraw is asked for (at most maxTicksPerFrame), then the draw.
void runBrowserFrame();
constexpr int maxTicksPerFrame = 1000;

// Reshapes to the window's size and hands the frames to the browser; does not return to main.
void runBrowserLoop(int width, int height);

// A key from the page, as GLUT delivers a special key; nothing once the program has ended.
void deliverSpecialKey(int glutKey);

// Stops the frames for good; the last picture stays on the canvas.
void endBrowserLoop();

// Hands what the program wrote to standard output to the page's console, line end or not.
void flushStandardOutput();
