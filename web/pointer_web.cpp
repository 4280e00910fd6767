// The pointer in a browser. A page can neither read nor move the desktop pointer, so mouse look
// uses the Pointer Lock API: the pointer's movement since it was last "moved" to a point stands in
// for its displacement from that point. Locking needs a user gesture in most browsers; until the
// lock is granted the page asks for a click on the picture, and movement over the page still
// counts.
//
// A finger or a pen dragged on the canvas turns the view through the same mouse-look code: the
// drag, in the canvas's 400-pixel units, is the pointer's displacement.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>

#include "camera_input.h"
#include "cursor_state.h"
#include "main_loop_web.h"
#include "page.h"
#include "pointer.h"

namespace {

int pointerX = recentreX;
int pointerY = recentreY;
bool lookWanted = false;
bool callbacksSet = false;
// The drag's part of a canvas pixel not yet handed on.
double dragCarryX = 0;
double dragCarryY = 0;

const char* const clickHint = "Mouse look is on: click the picture to let it take the pointer.";

bool locked() {
  EmscriptenPointerlockChangeEvent status;
  return emscripten_get_pointerlock_status(&status) == EMSCRIPTEN_RESULT_SUCCESS && status.isActive;
}

EM_BOOL onMouseMove(int, const EmscriptenMouseEvent* event, void*) {
  if (!lookWanted) return EM_FALSE;
  pointerX += static_cast<int>(event->movementX);
  pointerY += static_cast<int>(event->movementY);
  return EM_FALSE;
}

// A click on the picture while mouse look is on asks for the lock again, as a gesture allows.
EM_BOOL onMouseDown(int, const EmscriptenMouseEvent*, void*) {
  if (lookWanted && !locked()) emscripten_request_pointerlock("#canvas", EM_FALSE);
  return EM_FALSE;
}

EM_BOOL onLockChange(int, const EmscriptenPointerlockChangeEvent* event, void*) {
  showPageMessage(lookWanted && !event->isActive ? clickHint : "");
  return EM_FALSE;
}

void setCallbacks() {
  if (callbacksSet) return;
  callbacksSet = true;
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE,
                                    onMouseMove);
  emscripten_set_mousedown_callback("#canvas", nullptr, EM_TRUE, onMouseDown);
  emscripten_set_pointerlockchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE,
                                            onLockChange);
}

}  // namespace

bool readPointer(int& x, int& y) {
  x = pointerX;
  y = pointerY;
  return true;
}

void movePointer(int x, int y) {
  setCallbacks();
  pointerX = x;
  pointerY = y;
}

// Hiding the cursor is mouse look starting: ask for the lock (granted at once after a key press
// where the browser allows it, else at the next click); showing it is mouse look ending.
void showCursor(bool visible) {
  static CursorState cursor;
  if (!changeCursor(cursor, visible)) return;
  setCallbacks();
  lookWanted = !visible;
  if (lookWanted) {
    const EMSCRIPTEN_RESULT result = emscripten_request_pointerlock("#canvas", EM_TRUE);
    if (result != EMSCRIPTEN_RESULT_SUCCESS) showPageMessage(clickHint);
  } else {
    emscripten_exit_pointerlock();
    showPageMessage("");
  }
}

extern "C" {

// A drag begins: the pointer stands at the recentring point.
EMSCRIPTEN_KEEPALIVE void papercrowd_drag_start() {
  dragCarryX = 0;
  dragCarryY = 0;
  movePointer(recentreX, recentreY);
}

// The drag moved by (dx, dy) canvas pixels: the view turns as mouse look turns it.
EMSCRIPTEN_KEEPALIVE void papercrowd_drag_by(double dx, double dy) {
  dragCarryX += dx;
  dragCarryY += dy;
  const double wholeX = std::trunc(dragCarryX);
  const double wholeY = std::trunc(dragCarryY);
  dragCarryX -= wholeX;
  dragCarryY -= wholeY;
  pointerX += static_cast<int>(wholeX);
  pointerY += static_cast<int>(wholeY);
  turnViewByPointer();
  askForStill();
}

}  // extern "C"
