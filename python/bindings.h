#pragma once

// The parts of the papercrowd module, each adding its names to it.

#include <pybind11/pybind11.h>

#include "figure_model.h"

namespace py = pybind11;

// The figure model of every crowd and call of the module, built on first use.
const FigureModel& moduleModel();

void bindCrowd(py::module_& module);
void bindFigure(py::module_& module);
void bindModel(py::module_& module);
void bindModes(py::module_& module);
void bindSweep(py::module_& module);
