#include "display.h"

#include "crowd_renderer.h"
#include "demo_state.h"

void drawScene() { drawFrame(camera, crowd.jointAngles); }
