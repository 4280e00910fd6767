// The pointer in a browser. A page can neither read nor move the desktop pointer, so mouse look
// uses the Pointer Lock API: the pointer's movement since it was last "moved" to a point stands in
// for its displacement from that point. Locking needs a user gesture in most browsers; until the
// lock is granted the page asks for a click on the picture, and the pointer moving to a button
// turns nothing. The lock let go (Esc, another window) ends mouse look, as Insert does.

#include <GL/freeglut.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include "browser_platform.h"
#include "cursor_state.h"
#include "main_loop_web.h"
#include "page.h"
#include "platform.h"

namespace {

const char* const clickHint = "Mouse look is on: click the picture to let it take the pointer.";

bool locked() {
  EmscriptenPointerlockChangeEvent status;
  return emscripten_get_pointerlock_status(&status) == EMSCRIPTEN_RESULT_SUCCESS && status.isActive;
}

EM_BOOL onMouseMove(int, const EmscriptenMouseEvent* event, void*) {
  PointerLock& lock = browserPlatform->pointer;
  if (!lock.lookWanted || !locked()) return EM_FALSE;
  lock.x += static_cast<int>(event->movementX);
  lock.y += static_cast<int>(event->movementY);
  return EM_FALSE;
}

// A click on the picture while mouse look is on asks for the lock, as a gesture allows, unless a
// request is already waiting (the deferred one runs in this very click): a second request would
// let the lock go and take it again.
EM_BOOL onMouseDown(int, const EmscriptenMouseEvent*, void*) {
  PointerLock& lock = browserPlatform->pointer;
  if (lock.lookWanted && !locked() && !lock.lockAsked) {
    lock.lockAsked = true;
    emscripten_request_pointerlock("#canvas", EM_FALSE);
  }
  return EM_FALSE;
}

EM_BOOL onLockRefused(int, const void*, void*) {
  PointerLock& lock = browserPlatform->pointer;
  lock.lockAsked = false;
  if (lock.lookWanted) showPageMessage(clickHint);
  return EM_FALSE;
}

EM_BOOL onLockChange(int, const EmscriptenPointerlockChangeEvent* event, void*) {
  PointerLock& lock = browserPlatform->pointer;
  lock.lockAsked = false;
  showPageMessage("");
  if (lock.lookWanted && !event->isActive) {
    showCursor(true);
    deliverSpecialKey(GLUT_KEY_INSERT);
  }
  return EM_FALSE;
}

void setCallbacks() {
  PointerLock& lock = browserPlatform->pointer;
  if (lock.callbacksSet) return;
  lock.callbacksSet = true;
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
  PointerLock& lock = browserPlatform->pointer;
  x = lock.x;
  y = lock.y;
  return true;
}

void movePointer(int x, int y) {
  PointerLock& lock = browserPlatform->pointer;
  setCallbacks();
  lock.x = x;
  lock.y = y;
}

// Hiding the cursor is mouse look starting: ask for the lock (granted at once after a key press
// where the browser allows it, else at the next click); showing it is mouse look ending.
void showCursor(bool visible) {
  PointerLock& lock = browserPlatform->pointer;
  if (!changeCursor(lock.cursor, visible)) return;
  setCallbacks();
  lock.lookWanted = !visible;
  if (lock.lookWanted) {
    const EMSCRIPTEN_RESULT result = emscripten_request_pointerlock("#canvas", EM_TRUE);
    lock.lockAsked = result == EMSCRIPTEN_RESULT_SUCCESS || result == EMSCRIPTEN_RESULT_DEFERRED;
    if (result != EMSCRIPTEN_RESULT_SUCCESS) showPageMessage(clickHint);
  } else {
    emscripten_exit_pointerlock();
    showPageMessage("");
  }
}
