/*
 * Holds the global session pointer, null until set, and builds FrameViews.
 */
#include "demo_session.h"

DemoSession* demoSession = nullptr;

FrameView frameView(const DemoSession& session) {
  return {session.camera, session.animation, session.aspectRatio, session.sprites,
          session.beforeFigure};
}
