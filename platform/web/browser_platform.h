#pragma once

// The browser platform's program-wide state, all of it in one struct: the GLUT loop on the
// browser's frames, what the page does to it, the frames' cost, the pointer under the Pointer
// Lock API and GLUT's window size. Browser callbacks carry no pointer of ours, so the platform
// is reached through one program-wide pointer, as the demo's session is (demoSession); it is
// there before main runs.

#include "cursor_state.h"
#include "frame_cost.h"
#include "main_loop_web.h"
#include "window_placement.h"

// Mouse look in a page: a page can neither read nor move the desktop pointer, so the pointer's
// movements while locked stand in for its displacement from the point it was last "moved" to.
struct PointerLock {
  int x = recentreX;  // the pointer as readPointer gives it
  int y = recentreY;
  bool lookWanted = false;    // mouse look is on
  bool lockAsked = false;     // a request for the lock is waiting for the browser's answer
  bool callbacksSet = false;  // the mouse and lock events reach us
  CursorState cursor;         // as last asked for
};

struct BrowserPlatform {
  LoopCallbacks loop = {nullptr, nullptr, nullptr, nullptr, true, false, nullptr, nullptr};
  LoopControl control = {false, 0, false, 1, 1, 0, false};
  FrameCost frameCost = {};
  PointerLock pointer;
  int windowWidth = 300;  // the canvas, as glutInitWindowSize gives it
  int windowHeight = 300;
};

// The platform's one state.
extern BrowserPlatform* const browserPlatform;
