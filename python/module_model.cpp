#include "bindings.h"

const FigureModel& moduleModel() {
  static const FigureModel model = [] {
    FigureModel built;
    buildFigureModel(built);
    return built;
  }();
  return model;
}
