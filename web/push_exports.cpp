// The push's C functions for the page's script and the browser tests: a drag that grabs a body,
// pulls it and lets go; the Push button's kick; and where the spring is drawn.

#include <emscripten.h>

#include "crowd.h"
#include "demo_session.h"
#include "main_loop_web.h"
#include "page_loop.h"
#include "page_state.h"

namespace {

PageState& page() { return pageOf(*demoSession); }

// Whatever pushed a figure stops at once.
void stopPushing(PageState& p) {
  if (p.push.applied.applied) demoSession->crowd.forces[p.push.record].applied = false;
  p.push.held = false;
  p.push.kickLeft = 0;
  p.push.applied.applied = false;
}

}  // namespace

extern "C" {

// A drag starting at (x, y) of the picture (0 to 1 from its top left) grabs the body drawn there:
// returns its figure, or -1 where no body is (the drag then turns the view).
EMSCRIPTEN_KEEPALIVE int papercrowd_grab(double x, double y) {
  PageState& p = page();
  const Crowd& crowd = demoSession->crowd;
  const int record = pickFigure(p.picks, x, y);
  double at[2];
  if (record < 0 || !pictureToPlane(at, p.picks, record, x, y)) return -1;
  double point[2];
  const int body = grabBody(point, crowd.jointAngles[record], at);
  if (body < 0) return -1;
  stopPushing(p);
  PushSpring& push = p.push;
  push.held = true;
  push.record = record;
  push.body = body;
  push.point[0] = point[0];
  push.point[1] = point[1];
  push.target[0] = at[0];
  push.target[1] = at[1];
  p.pushPointer[0] = x;
  p.pushPointer[1] = y;
  setNextPush(*demoSession);
  return record;
}

// The pulling pointer moved to (x, y) of the picture.
EMSCRIPTEN_KEEPALIVE void papercrowd_pull_to(double x, double y) {
  PageState& p = page();
  if (!p.push.held || !(x == x) || !(y == y)) return;
  p.pushPointer[0] = x;
  p.pushPointer[1] = y;
  askForStill();
}

// The drag let go: no force from the next tick on.
EMSCRIPTEN_KEEPALIVE void papercrowd_let_go() {
  stopPushing(page());
  askForStill();
}

// The Push button: the plotted figure's Torso kicked for kickTicks ticks.
EMSCRIPTEN_KEEPALIVE void papercrowd_push() {
  PageState& p = page();
  stopPushing(p);
  p.push.record = p.history.record;
  p.push.kickLeft = kickTicks;
  setNextPush(*demoSession);
}

// Where the spring is drawn, and the pushes' work on the plotted figure.
EMSCRIPTEN_KEEPALIVE const PushView* papercrowd_push_view() {
  PageState& p = page();
  PushView& v = p.pushView;
  double from[2] = {0, 0};
  v.held = 0;
  if (p.push.held) {
    const Crowd& crowd = demoSession->crowd;
    double at[2];
    drawnPoint(at, crowd.jointAngles[p.push.record], p.push.body, p.push.point);
    v.held = planeToPicture(from, p.picks, p.push.record, at) ? 1 : 0;
  }
  v.fromX = from[0];
  v.fromY = from[1];
  v.work = p.history.pushWork;
  // The crowd's own forces, as the next tick steps with them.
  v.record = -1;
  for (int r = 0; r < figureCount; ++r) {
    if (demoSession->crowd.forces[r].applied) v.record = r;
  }
  return &v;
}

}  // extern "C"
