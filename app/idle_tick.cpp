#include "idle_tick.h"

#include "camera_input.h"
#include "demo_session.h"
#include "platform.h"

void runTick(DemoSession& session) {
  // Each frame drawn takes the rings' turn and the head's swing one frame further, as the next
  // frame starts from where the drawn one left them.
  for (; session.framesAnimated < session.framesDrawn; ++session.framesAnimated)
    advanceSceneAnimation(session.animation);
  // Every record advances once, with the drive modes as they are now, before any frame sees it.
  stepCrowd(session.crowd);
  ++session.tickCount;
  if (session.tickCount % static_cast<std::uint64_t>(session.redrawDivisor) == 0)
    requestRedisplay();
  updateMouseLook(session);
}
