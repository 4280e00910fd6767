#pragma once

// The parts of the papercrowd module, each adding its names to it.

#include <pybind11/pybind11.h>

#include "figure_model.h"

namespace py = pybind11;

// The demo's figure model, what a call without model= uses, built on first use.
const FigureModel& demoFigureModel();

void bindCrowd(py::module_& module);
void bindFigure(py::module_& module);
void bindBody(py::module_& module);
void bindModel(py::module_& module);
void bindModes(py::module_& module);
void bindSweep(py::module_& module);
