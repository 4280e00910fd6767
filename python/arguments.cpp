#include "arguments.h"

#include <cmath>
#include <string>

#include "crowd.h"

void checkModes(int limbMode, int torsoMode) {
  if (limbMode != 0 && limbMode != 1) {
    throw py::value_error("limb_mode must be 0 or 1, not " + std::to_string(limbMode));
  }
  if (torsoMode < -1 || torsoMode > 1) {
    throw py::value_error("torso_mode must be -1, 0 or 1, not " + std::to_string(torsoMode));
  }
}

void checkGridPlace(int row, int column) {
  if (row < 0 || row >= crowdRows) {
    throw py::value_error("row must be 0..9, not " + std::to_string(row));
  }
  if (column < 0 || column >= crowdColumns) {
    throw py::value_error("column must be 0..9, not " + std::to_string(column));
  }
}

void checkTimeStep(double h) {
  if (!std::isfinite(h) || h <= 0.0) {
    throw py::value_error("time_step must be finite and positive (seconds), not " +
                          std::string(py::str(py::float_(h))));
  }
}

py::array_t<double> checkArray(const py::array& array, const char* name, py::ssize_t rows,
                               py::ssize_t columns) {
  const std::string wanted = rows > 0
                                 ? "(" + std::to_string(rows) + ", " + std::to_string(columns) + ")"
                                 : "(" + std::to_string(columns) + ",)";
  // By kind and size, not by identity: a dtype that came through pickle (from another process)
  // or carries metadata is an equal object, not numpy's own, and either byte order will do.
  const py::dtype dtype = array.dtype();
  if (dtype.kind() != 'f' || dtype.itemsize() != sizeof(double)) {
    throw py::type_error(std::string(name) + " must be a float64 array, not " +
                         std::string(py::str(array.dtype())));
  }
  const bool shapeOk =
      rows > 0 ? array.ndim() == 2 && array.shape(0) == rows && array.shape(1) == columns
               : array.ndim() == 1 && array.shape(0) == columns;
  if (!shapeOk) {
    throw py::value_error(std::string(name) + " must have shape " + wanted + ", not " +
                          std::string(py::str(py::getattr(array, "shape"))));
  }
  return py::array_t<double>::ensure(array);
}

void readFigureState(FigureState& out, const py::array& array, const char* name) {
  const py::array_t<double> native = checkArray(array, name, 0, jointCount);
  // Any strides: read element by element through the checked view.
  const auto values = native.unchecked<1>();
  for (int k = 0; k < jointCount; ++k) {
    out[k] = values(k);
  }
}

py::array_t<double> figureArray(const FigureState& state) {
  py::array_t<double> array(jointCount);
  auto values = array.mutable_unchecked<1>();
  for (int k = 0; k < jointCount; ++k) {
    values(k) = state[k];
  }
  return array;
}
