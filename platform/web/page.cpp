/*
 * Passes the program's news to the page's script functions, each call skipped where the page
 * leaves that function undefined.
 */
#include "page.h"

#include <emscripten.h>

// index.html defines these Module functions; without them nothing is shown.
EM_JS(void, callShowMessage, (const char* text), {
  if (Module.showMessage) Module.showMessage(UTF8ToString(text));
});
EM_JS(void, callProgramEnded, (), {
  if (Module.programEnded) Module.programEnded();
});
// The flag crosses as an int, 1 or 0, and becomes a JavaScript boolean.
EM_JS(void, callStateChanged, (int frameDrawn), {
  if (Module.stateChanged) Module.stateChanged(frameDrawn != 0);
});
// Copies size x size x 4 bytes out of the heap, so a 32-pixel icon sends 4096.
EM_JS(void, callSetIcon, (const unsigned char* rgba, int size), {
  if (Module.setIcon) Module.setIcon(HEAPU8.slice(rgba, rgba + size * size * 4), size);
});

void showPageMessage(const char* text) { callShowMessage(text); }
void tellPageProgramEnded() { callProgramEnded(); }
void tellPageStateChanged(bool frameDrawn) { callStateChanged(frameDrawn ? 1 : 0); }
void setPageIcon(const unsigned char* rgba, int size) { callSetIcon(rgba, size); }
