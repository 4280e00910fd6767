#include "bindings.h"

const FigureModel& demoFigureModel() {
  static const FigureModel model = [] {
    FigureModel built;
    buildFigureModel(built, demoParameters());
    return built;
  }();
  return model;
}
