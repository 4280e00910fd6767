/*
 * Forwards GLUT's callbacks to the global session; each dereferences demoSession, so main must set
 * it before registering them.
 */
#include "glut_callbacks.h"

#include "camera_input.h"
#include "demo_session.h"
#include "display.h"
#include "idle_tick.h"

void onDisplay() { drawSession(*demoSession); }
void onReshape(int width, int height) { reshapeSession(*demoSession, width, height); }
void onSpecialKey(int key, int /*x*/, int /*y*/) { applySpecialKey(*demoSession, key); }
void onIdle() { runTick(*demoSession); }
