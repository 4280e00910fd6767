#pragma once

// The checks every entry point makes on what Python hands it, before any state is touched: each
// failure is a Python exception whose message names the argument and its valid values.

#include <pybind11/numpy.h>

#include "figure_state.h"

namespace py = pybind11;

// limb mode 0 or 1, torso mode -1, 0 or 1 (ValueError otherwise).
void checkModes(int limbMode, int torsoMode);
// row and column of the 10 x 10 grid, each 0..9.
void checkGridPlace(int row, int column);
// A step that is finite and positive.
void checkTimeStep(double h);
// A float64 array of the given shape (TypeError for another dtype, ValueError for another shape),
// returned in this machine's byte order: the array itself, or a copy where it has the other one.
py::array_t<double> checkArray(const py::array& array, const char* name, py::ssize_t rows,
                               py::ssize_t columns);
// One figure's 13 values, a float64 array of shape (13,), copied into a FigureState.
void readFigureState(FigureState& out, const py::array& array, const char* name);
// A new float64 array of shape (13,) holding the state.
py::array_t<double> figureArray(const FigureState& state);
