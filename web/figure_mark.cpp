#include "figure_mark.h"

#include "crowd_renderer.h"
#include "figure_pick.h"
#include "gl_layer.h"

int markedFigure = 0;

namespace {

// Each figure's quads carry the mark, or not, as the renderer starts on it; and where it is drawn
// is noted for a tap to find it.
void beforeFigure(int record) {
  glLayer.marking = record == markedFigure;
  noteFigureDrawn(record);
}

struct MarkBeforeMain {
  MarkBeforeMain() { beforeFigureDrawn = beforeFigure; }
};
const MarkBeforeMain markBeforeMain;

}  // namespace
