// F4 in a browser: a page cannot end its process, so the frames stop, the last picture stays on
// the canvas, the pointer is let go and the page says that the program has ended.

#include <emscripten/html5.h>

#include "main_loop_web.h"
#include "page.h"
#include "platform.h"

void quitProgram() {
  flushStandardOutput();
  endBrowserLoop();
  emscripten_exit_pointerlock();
  tellPageProgramEnded();
}
