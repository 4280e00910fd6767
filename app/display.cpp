/*
 * Draws the crowd's current joint angles; only drawSession counts the frame, for runTick's
 * animation catch-up.
 */
#include "display.h"

#include "crowd_renderer.h"
#include "demo_session.h"

void drawSession(DemoSession& session) {
  drawStill(session);
  ++session.framesDrawn;
}

void drawStill(const DemoSession& session) {
  drawFrame(frameView(session), session.crowd.jointAngles);
}
