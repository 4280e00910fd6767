#pragma once

// papercrowd.Model: a figure's parameters (model_parameters.h) as a Python object. What every
// other binding needs of one: its parameters, the figure built from them, and new Models.

#include <pybind11/pybind11.h>

#include "figure_model.h"
#include "model_parameters.h"

namespace py = pybind11;

// A Model's state: parameters that checkModelParameters accepts, and the figure built from them.
// Every change goes through setModelParameters, so the two never disagree.
struct PyModel {
  ModelParameters parameters;
  FigureModel figure;
};

// ValueError "field: reason" (the field as the model file names it) unless the figure can be built
// from the parameters.
void requireValidModel(const ModelParameters& parameters);

// Checks the parameters (requireValidModel), then holds them and their figure; the model is left as
// it was when they are refused.
void setModelParameters(PyModel& model, const ModelParameters& parameters);

// The Model of a Python object that should be one: TypeError naming the argument otherwise.
const PyModel& pyModelOf(py::handle model, const char* argument);

// The parameters of a papercrowd.Model (TypeError for anything else).
inline const ModelParameters& modelParametersOf(py::handle model) {
  return pyModelOf(model, "model").parameters;
}

// The figure of a papercrowd.Model, or the demo's for None.
const FigureModel& figureModelOf(py::handle model);

// A new papercrowd.Model holding the parameters (ValueError naming the field when they are
// refused).
py::object makeModel(const ModelParameters& parameters);
