// The pointer in a browser. A page can neither read nor move the desktop pointer, so mouse look
// uses the Pointer Lock API: the pointer's movement since it was last "moved" to a point stands in
// for its displacement from that point. Locking needs a user gesture in most browsers; until the
// lock is granted the page asks for a click on the picture, and the pointer moving to a button
// turns nothing. The lock let go (Esc, another window) ends mouse look, as Insert does.

#include <GL/freeglut.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include "cursor_state.h"
#include "main_loop_web.h"
#include "page.h"
#include "platform.h"
#include "window_placement.h"

namespace {

int pointerX = recentreX;
int pointerY = recentreY;
bool lookWanted = false;
bool lockAsked = false;  // a request for the lock is waiting for the browser's answer
bool callbacksSet = false;

const char* const clickHint = "Mouse look is on: click the picture to let it take the pointer.";

bool locked() {
  EmscriptenPointerlockChangeEvent status;
  return emscripten_get_pointerlock_status(&status) == EMSCRIPTEN_RESULT_SUCCESS && status.isActive;
}

EM_BOOL onMouseMove(int, const EmscriptenMouseEvent* event, void*) {
  if (!lookWanted || !locked()) return EM_FALSE;
  pointerX += static_cast<int>(event->movementX);
  pointerY += static_cast<int>(event->movementY);
  return EM_FALSE;
}

// A click on the picture while mouse look is on asks for the lock, as a gesture allows, unless a
// request is already waiting (the deferred one runs in this very click): a second request would
// let the lock go and take it again.
EM_BOOL onMouseDown(int, const EmscriptenMouseEvent*, void*) {
  if (lookWanted && !locked() && !lockAsked) {
    lockAsked = true;
    emscripten_request_pointerlock("#canvas", EM_FALSE);
  }
  return EM_FALSE;
}

EM_BOOL onLockRefused(int, const void*, void*) {
  lockAsked = false;
  if (lookWanted) showPageMessage(clickHint);
  return EM_FALSE;
}

EM_BOOL onLockChange(int, const EmscriptenPointerlockChangeEvent* event, void*) {
  lockAsked = false;
  showPageMessage("");
  if (lookWanted && !event->isActive) {
    showCursor(true);
    deliverSpecialKey(GLUT_KEY_INSERT);
  }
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
  emscripten_set_pointerlockerror_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE,
                                           onLockRefused);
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
    lockAsked = result == EMSCRIPTEN_RESULT_SUCCESS || result == EMSCRIPTEN_RESULT_DEFERRED;
    if (result != EMSCRIPTEN_RESULT_SUCCESS) showPageMessage(clickHint);
  } else {
    emscripten_exit_pointerlock();
    showPageMessage("");
  }
}
