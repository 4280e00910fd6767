// The GLUT calls the program makes, in a browser page: the window is the page's 400 x 400 canvas
// with a WebGL2 context, special keys come from the page's key events, and the main loop runs on
// the browser's frames (main_loop_web.h).

#include <GL/freeglut.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>

#include "browser_platform.h"
#include "gl_layer.h"
#include "main_loop_web.h"
#include "page.h"
#include "webgl_backend.h"

namespace {

// Special keys as GLUT numbers them, from the key's code on the keyboard. The program's own keys
// are kept from the browser (F11 fullscreen, arrows scrolling the page) where it lets the page;
// the others are delivered too but keep their browser meaning (F5 reloads, F12 tools). F4 is the
// page's: it asks first, as its End button does, and the answer sends the program GLUT's F4.
struct KeyMapping {
  const char* code;
  int glutKey;
  bool kept;
};
constexpr KeyMapping keyMappings[] = {
    {"F1", GLUT_KEY_F1, false},
    {"F2", GLUT_KEY_F2, false},
    {"F3", GLUT_KEY_F3, false},
    {"F5", GLUT_KEY_F5, false},
    {"F6", GLUT_KEY_F6, false},
    {"F7", GLUT_KEY_F7, false},
    {"F8", GLUT_KEY_F8, true},
    {"F9", GLUT_KEY_F9, true},
    {"F10", GLUT_KEY_F10, true},
    {"F11", GLUT_KEY_F11, true},
    {"F12", GLUT_KEY_F12, false},
    {"ArrowLeft", GLUT_KEY_LEFT, true},
    {"ArrowUp", GLUT_KEY_UP, true},
    {"ArrowRight", GLUT_KEY_RIGHT, true},
    {"ArrowDown", GLUT_KEY_DOWN, true},
    {"PageUp", GLUT_KEY_PAGE_UP, false},
    {"PageDown", GLUT_KEY_PAGE_DOWN, false},
    {"Home", GLUT_KEY_HOME, false},
    {"End", GLUT_KEY_END, false},
    {"Insert", GLUT_KEY_INSERT, true},
};

bool sameCode(const char* a, const char* b) {
  while (*a != 0 && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
  for (const KeyMapping& key : keyMappings) {
    if (!sameCode(key.code, event->code)) continue;
    deliverSpecialKey(key.glutKey);
    return key.kept ? EM_TRUE : EM_FALSE;
  }
  return EM_FALSE;
}

// A lost context (a mobile browser in the background, a GPU reset): ticks and frames wait, and the
// page says why. Taking the event (EM_TRUE) is what lets the browser give the context back.
EM_BOOL onContextLost(int, const void*, void*) {
  browserPlatform->control.contextLost = true;
  showPageMessage(
      "The browser took the graphics away; the crowd waits here until it gives them back.");
  return EM_TRUE;
}

// Given back: the layer makes its program, buffers and pictures again, and the crowd goes on from
// the tick it stopped at.
EM_BOOL onContextRestored(int, const void*, void*) {
  backendRestored();
  browserPlatform->control.contextLost = false;
  askForStill();  // a paused page shows its crowd again
  showPageMessage("");
  return EM_TRUE;
}

}  // namespace

// Emscripten's terminal passes standard output on line by line; this passes on a line begun.
EM_JS(void, flushTerminal, (), {
  var stream = FS.getStream(1);
  if (stream && stream.tty) stream.tty.ops.flush(stream.tty);
});

// What the program wrote before its window (the figure count, with no line end) goes to the
// page's console now.
void flushStandardOutput() {
  std::fflush(stdout);
  flushTerminal();
}

void glutInit(int*, char**) { flushStandardOutput(); }
void glutInitDisplayMode(unsigned int) {}
void glutInitWindowPosition(int, int) {}

void glutInitWindowSize(int width, int height) {
  browserPlatform->windowWidth = width;
  browserPlatform->windowHeight = height;
}

// The page's canvas becomes the window: its size, a WebGL2 context with a depth buffer, no
// multisampling (GL's default window has none), no alpha plane.
int glutCreateWindow(const char*) {
  emscripten_set_canvas_element_size("#canvas", browserPlatform->windowWidth,
                                     browserPlatform->windowHeight);
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_FALSE;
  attributes.antialias = EM_FALSE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
      emscripten_webgl_create_context("#canvas", &attributes);
  if (context <= 0) {
    showPageMessage("This page needs WebGL2, which this browser does not offer.");
    endBrowserLoop();  // nothing to draw with: no frames
    return 0;
  }
  emscripten_webgl_make_context_current(context);
  resetGlLayer();
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKeyDown);
  emscripten_set_webglcontextlost_callback("#canvas", nullptr, EM_TRUE, onContextLost);
  emscripten_set_webglcontextrestored_callback("#canvas", nullptr, EM_TRUE, onContextRestored);
  return 1;
}

void glutDisplayFunc(void (*callback)()) { browserPlatform->loop.display = callback; }
void glutReshapeFunc(void (*callback)(int, int)) { browserPlatform->loop.reshape = callback; }
void glutSpecialFunc(void (*callback)(int, int, int)) { browserPlatform->loop.special = callback; }
void glutIdleFunc(void (*callback)()) { browserPlatform->loop.idle = callback; }

void glutPostRedisplay() { browserPlatform->loop.redisplayPending = true; }

// The batch of the frame goes to WebGL; the browser shows it when the frame's callback returns.
void glutSwapBuffers() { flushGlLayer(); }

void glutMainLoop() { runBrowserLoop(browserPlatform->windowWidth, browserPlatform->windowHeight); }
