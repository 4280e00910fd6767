// Points of a figure's bodies, its mass matrix, and the arguments that name a push.
#include <pybind11/numpy.h>

#include <cmath>
#include <cstring>
#include <string>

#include "arguments.h"
#include "bindings.h"
#include "body_arguments.h"
#include "figure_mass_matrix.h"
#include "joint_names.h"
#include "model_object.h"

namespace {

// Builds the tail of a body error message: the fixed words "0..12 or one of", then every
// jointNames entry in index order, separated by commas.
std::string bodyChoices() {
  std::string text = "0..12 or one of";
  for (int k = 0; k < jointCount; ++k) {
    text += std::string(k == 0 ? " " : ", ") + jointNames[k];
  }
  return text;
}

// The arguments are checked in the order q, body, point, model, before bodyPoint runs. A bad one
// raises the first such error, and nothing is computed.
py::tuple bodyPointOf(const py::object& q, const py::object& bodyArgumentValue,
                      const py::object& pointArgument, const py::object& model) {
  FigureState angles;
  readFigureState(angles, q, "q");
  const int body = bodyArgument(bodyArgumentValue, "body");
  double point[2];
  planeArgument(point, pointArgument, "point");
  const FigureModel& figure = figureModelOf(model);
  double position[2];
  bodyPoint(position, figure, angles, body, point);
  return py::make_tuple(position[0], position[1]);
}

py::array_t<double> massMatrixArray(const py::object& q, const py::object& model) {
  FigureState angles;
  readFigureState(angles, q, "q");
  const FigureModel& figure = figureModelOf(model);
  // out is a new C-ordered (13, 13) array, and m is a row-major C array of the same size. The
  // whole of m, sizeof(m) bytes or 169 doubles, can therefore be copied across with one memcpy.
  py::array_t<double> out({jointCount, jointCount});
  double m[jointCount][jointCount];
  massMatrix(m, figure, angles);
  std::memcpy(out.mutable_data(), &m[0][0], sizeof(m));
  return out;
}

}  // namespace

int bodyArgument(const py::handle& value, const char* name) {
  // A str is matched exactly against jointNames. Strings are handled first because integerArgument
  // would only reject them with a TypeError, not list the valid names.
  if (PyUnicode_Check(value.ptr())) {
    const std::string text = py::str(value);
    for (int k = 0; k < jointCount; ++k) {
      if (text == jointNames[k]) return k;
    }
    throw py::value_error(std::string(name) + " must be " + bodyChoices() + ", not '" + text + "'");
  }
  // Python and numpy integers; integerArgument refuses bools, floats and anything else.
  const long long index = integerArgument(value, name);
  // Indices run from 0 to jointCount - 1; -1 and 13 both fail, and the message lists the names.
  if (index < 0 || index >= jointCount) {
    throw py::value_error(std::string(name) + " must be " + bodyChoices() + ", not " +
                          std::to_string(index));
  }
  return static_cast<int>(index);
}

void planeArgument(double out[2], const py::handle& value, const char* name) {
  // realArray accepts anything numpy reads as reals, so (1, 2), [1.0, 2.0] and a two-element int
  // array all pass as float64.
  const auto array = realArray(value, name);
  if (array.ndim() != 1 || array.shape(0) != 2) {
    throw py::value_error(std::string(name) +
                          " must be two numbers (x, y), not an array of shape " +
                          std::string(py::str(array.attr("shape"))));
  }
  for (int i = 0; i < 2; ++i) {
    // The shape test above guarantees that indices 0 and 1 exist.
    out[i] = array.at(i);
    // The message shows the whole argument's repr, not only the component that is not finite.
    if (!std::isfinite(out[i])) {
      throw py::value_error(std::string(name) + " must be finite, not " +
                            std::string(py::repr(value)));
    }
  }
}

AppliedForce appliedForceArgument(const py::handle& value, const char* name) {
  // A str is a sequence too, so it is ruled out explicitly. Otherwise a three-character string
  // would split into three parts.
  if (!py::isinstance<py::sequence>(value) || PyUnicode_Check(value.ptr()) || py::len(value) != 3) {
    throw py::value_error(std::string(name) +
                          " must be (body, point, (fx, fy)): a body, a point (x, y) in its frame "
                          "(m) and a force (N)");
  }
  const py::sequence parts = py::reinterpret_borrow<py::sequence>(value);
  // Value-initialised, so every field starts at zero or false until set below.
  AppliedForce force = {};
  force.body = bodyArgument(parts[0], "body");
  planeArgument(force.point, parts[1], "point");
  planeArgument(force.force, parts[2], "force");
  // applied marks the force as held; the crowd's listing of forces skips records where it is
  // false.
  force.applied = true;
  return force;
}

void bindBody(py::module_& module) {
  module.def("body_point", &bodyPointOf, py::arg("q"), py::arg("body"), py::arg("point"),
             py::arg("model") = py::none(), R"doc(
Where a point of one body is at the angles q: returns (x, y), m, in the figure's plane (the
base frame: x right, y up, the Torso's joint at the origin).

q: joint angles, rad, float64 array of shape (13,).
body: its index 0..12 or its name, one of JOINT_NAMES.
point: (x, y) in the body's frame, m: x along the body (its joint at 0, its far end at the
  model's joint_offset of its children, 1 m in the demo's figure), y across it.
model: a Model; None (the default) is the demo's.

Raises ValueError naming the argument for a body that does not exist or a point that is not
finite.
)doc");
  module.def("mass_matrix", &massMatrixArray, py::arg("q"), py::arg("model") = py::none(), R"doc(
The figure's joint-space mass matrix M(q) at the angles q: a float64 array of shape (13, 13),
kg m^2, symmetric and positive definite, with kinetic energy qdot . M qdot / 2 and momenta
p = M(q) qdot.

q: joint angles, rad, float64 array of shape (13,).
model: a Model; None (the default) is the demo's.
)doc");
}
