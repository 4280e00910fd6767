// papercrowd.modes: what papercrowd-modes prints, as arrays.
#include <pybind11/complex.h>
#include <pybind11/numpy.h>

#include <complex>
#include <vector>

#include "arguments.h"
#include "bindings.h"
#include "crowd.h"
#include "figure_modes.h"
#include "model_object.h"

namespace {

// One call's results for Python. Every array but vectors is indexed by mode, in the order
// figureModes returns the modes, and column i of vectors belongs to mode i.
struct Modes {
  double residual;
  py::array_t<double> equilibrium;
  py::array_t<std::complex<double>> eigenvalues;
  py::array_t<double> amplification;
  py::array_t<int> joints;
  py::array_t<std::complex<double>> vectors;
};

// Every argument is converted and checked before any work, so a bad one raises without anything
// being computed. The figure is then found and linearized in the same order the command-line tool
// uses.
Modes figureModesAt(const py::object& limbModeArgument, const py::object& torsoModeArgument,
                    const py::object& diagonalArgument, const py::object& timeStep,
                    const py::object& model, const py::object& schemeName) {
  const int limbMode = smallIntegerArgument(limbModeArgument, "limb_mode");
  const int torsoMode = smallIntegerArgument(torsoModeArgument, "torso_mode");
  checkModes(limbMode, torsoMode);
  const int diagonal = smallIntegerArgument(diagonalArgument, "diagonal");
  const double h = realArgument(timeStep, "time_step");
  // The bound is the largest row + column a figure can have: the last row's index plus the last
  // column's. The message gives it as 18.
  if (diagonal < 0 || diagonal > crowdRows + crowdColumns - 2) {
    throw py::value_error("diagonal must be 0..18, not " + std::to_string(diagonal));
  }
  checkTimeStep(h);
  const Scheme scheme = schemeNamed(textArgument(schemeName, "scheme"));
  // The tool's own sequence: the drives of a figure on the diagonal, Newton from the start pose,
  // then the linearization there, in a workspace of the call's own.
  const FigureModel& figure = figureModelOf(model);
  // The workspace is zeroed and belongs to this call alone. setDiagonalDrives fills its torques,
  // and findEquilibrium, linearize and figurePdGains then receive them.
  FigureWorkspace workspace = {};
  setDiagonalDrives(workspace.torques, figure, limbMode, torsoMode, diagonal);
  // start is zeroed before startingPose fills it. equilibrium is written by findEquilibrium.
  FigureState start = {}, equilibrium;
  startingPose(start);
  Modes out;
  // The residual is what findEquilibrium returns, so a Newton search that stalls still yields a
  // Modes; its residual shows how far off the result is.
  out.residual = findEquilibrium(figure, workspace, equilibrium, start);
  StateMatrix a;
  linearize(figure, workspace, a, equilibrium);
  PdGains gains;
  figurePdGains(gains, figure, workspace.torques);
  // The loop below reads modes[0] to modes[stateSize - 1], so figureModes must return at least
  // stateSize modes.
  const std::vector<FigureMode> modes = figureModes(a, gains, scheme, h);
  out.equilibrium = figureArray(equilibrium);
  out.eigenvalues = py::array_t<std::complex<double>>(stateSize);
  out.amplification = py::array_t<double>(stateSize);
  out.joints = py::array_t<int>(stateSize);
  // The array is two-dimensional, stateSize by stateSize. The unchecked view writes into it
  // without bounds checks, which the loop's limits make unnecessary.
  out.vectors = py::array_t<std::complex<double>>({stateSize, stateSize});
  auto vectors = out.vectors.mutable_unchecked<2>();
  for (int i = 0; i < stateSize; ++i) {
    out.eigenvalues.mutable_at(i) = modes[i].lambda;
    out.amplification.mutable_at(i) = modes[i].amplification;
    out.joints.mutable_at(i) = modes[i].joint;
    for (int j = 0; j < stateSize; ++j) {
      // Mode i's vector becomes column i: row j holds component j, angles first and then momenta,
      // as the class doc gives them.
      vectors(j, i) = modes[i].vector[j];
    }
  }
  return out;
}

}  // namespace

// Registers Modes with read-only attributes, so Python cannot change a result. It also registers
// modes, whose keyword names and defaults come from settingArgument, apart from diagonal and
// model.
void bindModes(py::module_& module) {
  py::class_<Modes>(module, "Modes", R"doc(
Small motions of one figure about its equilibrium, as papercrowd-modes prints them.

Attributes:
residual: the largest |momentum rate| left at the equilibrium Newton's method found.
equilibrium: the equilibrium's joint angles, rad, shape (13,); the momenta there are 0.
eigenvalues: the 26 eigenvalues lambda (1/s, complex) of the linearization of Hamilton's
  equations there, most negative real part first (then by imaginary part).
amplification: what one tick (two steps of h) of the scheme multiplies each mode by, |R(h
  lambda)| for a Runge-Kutta scheme (for one that treats q and p apart, the |eigenvalue| of
  the tick's matrix whose vector lies closest to the mode's); above 1 the scheme makes the
  mode grow.
joints: the joint (index into joint_names) whose angle each mode moves most.
vectors: the eigenvectors as columns, shape (26, 26), complex: rows 0..12 the angles,
  13..25 the momenta.
)doc")
      .def_readonly("residual", &Modes::residual)
      .def_readonly("equilibrium", &Modes::equilibrium)
      .def_readonly("eigenvalues", &Modes::eigenvalues)
      .def_readonly("amplification", &Modes::amplification)
      .def_readonly("joints", &Modes::joints)
      .def_readonly("vectors", &Modes::vectors);
  // The docstring is assembled from the settings' own descriptions, so it tracks them. model=None
  // reaches figureModelOf, which gives the demo's figure.
  module.def("modes", &figureModesAt, settingArgument(Setting::LimbMode),
             settingArgument(Setting::TorsoMode), py::arg("diagonal") = 0,
             settingArgument(Setting::TimeStep), py::arg("model") = py::none(),
             settingArgument(Setting::Scheme),
             (R"doc(
The equilibrium of a figure on the given diagonal and the modes of its linearization there.

)doc" + settingDoc(Setting::LimbMode) +
              ".\n" + settingDoc(Setting::TorsoMode) + R"doc(.
diagonal: the figure's row + column, 0..18, which picks its drives and Torso damping.
time_step: seconds per step for the amplification, finite and positive.
model: a Model; None (the default) is the demo's.
scheme: the scheme whose tick the amplification is, one of SCHEMES.
Returns a Modes. Takes about a tenth of a second; holds the GIL.
)doc")
                 .c_str());
}
