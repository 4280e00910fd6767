#include "figure_mark.h"

#include "crowd_renderer.h"
#include "gl_layer.h"

int markedFigure = 0;

namespace {

// Each figure's quads carry the mark, or not, as the renderer starts on it.
void markIfChosen(int record) { glLayer.marking = record == markedFigure; }

struct MarkBeforeMain {
  MarkBeforeMain() { beforeFigureDrawn = markIfChosen; }
};
const MarkBeforeMain markBeforeMain;

}  // namespace
