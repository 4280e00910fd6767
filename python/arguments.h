#pragma once

// The checks every entry point makes on what Python hands it, before any state is touched: each
// failure is a Python exception whose message names the argument and its valid values.

#include <pybind11/numpy.h>

#include <string>

#include "figure_state.h"
#include "run_settings.h"
#include "time_integration.h"

namespace py = pybind11;

// The name of a value's type, for a message.
std::string typeName(const py::handle& value);
// An integer argument: a Python int or a numpy integer; TypeError naming the argument for a bool,
// a float, a string or anything else.
long long integerArgument(const py::handle& value, const char* name);
// The same, within an int (ValueError otherwise): a mode, a place on the grid.
int smallIntegerArgument(const py::handle& value, const char* name);
// A real number: an int, a float or a numpy integer or float; TypeError naming the argument for a
// bool, a complex number, a string or anything else.
double realArgument(const py::handle& value, const char* name);
// A yes-or-no argument: True, False or a numpy bool; TypeError naming the argument otherwise.
bool flagArgument(const py::handle& value, const char* name);
// A text argument (a str); TypeError naming the argument otherwise.
std::string textArgument(const py::handle& value, const char* name);
// Any value numpy reads as an array of real numbers (ints or floats, not bools, complex numbers,
// strings or objects), as float64; TypeError naming the argument otherwise.
py::array_t<double, py::array::c_style | py::array::forcecast> realArray(const py::handle& value,
                                                                         const char* name);

// A setting's default from the table as a Python value: "demo", 0.0105, 0.
py::object settingDefault(Setting setting);
// A setting's keyword with the table's default, for a binding's signature: limb_mode=0.
py::arg_v settingArgument(Setting setting);
// A setting's line for a docstring: "limb_mode: limb drives on diagonals 10..18 (0) or 0..9 (1)".
std::string settingDoc(Setting setting);
// A whole-number setting within the table's range (ValueError naming it and its range otherwise).
void checkIntegerSetting(Setting setting, long long value);
// limb mode 0 or 1, torso mode -1, 0 or 1 (ValueError otherwise).
void checkModes(int limbMode, int torsoMode);
// row and column of the 10 x 10 grid, each 0..9.
void checkGridPlace(int row, int column);
// A step that is finite and positive.
void checkTimeStep(double h);
// The scheme of that name (ValueError naming the schemes otherwise).
Scheme schemeNamed(const std::string& name);
// A float64 array of the given shape (TypeError for another dtype, ValueError for another shape),
// returned in this machine's byte order: the array itself, or a copy where it has the other one.
py::array_t<double> checkArray(const py::array& array, const char* name, py::ssize_t rows,
                               py::ssize_t columns);
// One figure's 13 values, a float64 array of shape (13,), copied into a FigureState.
void readFigureState(FigureState& out, const py::array& array, const char* name);
// A new float64 array of shape (13,) holding the state.
py::array_t<double> figureArray(const FigureState& state);
