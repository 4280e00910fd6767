#pragma once

#include "window_placement.h"

// -1: mouse look on; any other value: off. Toggled by negation.
extern int mouseLook;

// GLUT special-key callback: camera moves, drive modes, mouse-look switch, quit.
void onSpecialKey(int key, int x, int y);

// Moves the eye by `units` along the full view direction, pitch included (the up arrow: 1).
void moveAlongView(double units);

// GLUT reshape callback: stores the aspect ratio and sets the viewport.
void reshapeWindow(int width, int height);

// Turns the camera by the pointer's displacement from the recentring point; run every tick.
void updateMouseLook();

// The turn itself: the pointer's displacement from the recentring point, past a one-pixel dead
// zone, turns the camera, and the pointer goes back to that point. Mouse look runs it every tick
// while on; the page's touch drag runs it on every move.
void turnViewByPointer();
