#include "page.h"

#include <emscripten.h>

// index.html defines Module.showMessage and Module.programEnded; without them nothing is shown.
EM_JS(void, callShowMessage, (const char* text), {
  if (Module.showMessage) Module.showMessage(UTF8ToString(text));
});
EM_JS(void, callProgramEnded, (), {
  if (Module.programEnded) Module.programEnded();
});

void showPageMessage(const char* text) { callShowMessage(text); }
void tellPageProgramEnded() { callProgramEnded(); }
