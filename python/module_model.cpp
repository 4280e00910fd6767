/*
 * Builds the demo's figure on the first call and returns it afterwards.
 */
#include "bindings.h"

const FigureModel& moduleModel() {
  static const FigureModel model = [] {
    FigureModel built;
    buildFigureModel(built, demoParameters());
    return built;
  }();
  return model;
}
