#pragma once

#include "window_placement.h"

struct Camera;
struct DemoSession;

// A special key: camera moves, drive modes, mouse-look switch, quit.
void applySpecialKey(DemoSession& session, int key);

// Moves the eye by `units` along the full view direction, pitch included (the up arrow: 1).
void moveAlongView(Camera& camera, double units);

// The window became width x height: the aspect ratio kept and the viewport set.
void reshapeSession(DemoSession& session, int width, int height);

// Turns the camera by the pointer's displacement from the recentring point; run every tick.
void updateMouseLook(DemoSession& session);

// The turn itself: the pointer's displacement from the recentring point, past a one-pixel dead
// zone, turns the camera, and the pointer goes back to that point. Mouse look runs it every tick
// while on; the page's touch drag runs it on every move.
void turnViewByPointer(Camera& camera);
