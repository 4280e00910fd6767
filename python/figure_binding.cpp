// One figure: its equations of motion, its energy and its joint torques, each evaluated in a
// workspace of the call's own.
#include <pybind11/stl.h>

#include <utility>

#include "arguments.h"
#include "bindings.h"
#include "body_arguments.h"
#include "figure_energy.h"
#include "forward_dynamics.h"
#include "joint_drives.h"
#include "model_object.h"

namespace {

using ArrayPair = std::pair<py::array_t<double>, py::array_t<double>>;

// What one evaluation of the figure hands back: (qdot, pdot) or the torques inside pdot.
enum class FigureOutput { Rates, Torques };

// The figure at (row, column) under the two modes, evaluated once at (q, p), pushed where force is
// not None.
template <FigureOutput output>
ArrayPair evaluateFigure(const py::object& q, const py::object& p, const py::object& rowArgument,
                         const py::object& columnArgument, const py::object& limbModeArgument,
                         const py::object& torsoModeArgument, const py::object& model,
                         const py::object& force) {
  // Both states are read first, so a bad q or p is reported under its own name before any grid,
  // mode or model error.
  FigureState angles, momenta;
  readFigureState(angles, q, "q");
  readFigureState(momenta, p, "p");
  const int row = smallIntegerArgument(rowArgument, "row");
  const int column = smallIntegerArgument(columnArgument, "column");
  // Row and column are checked before the modes, so an error names the first bad argument in the
  // order the function takes them.
  checkGridPlace(row, column);
  const int limbMode = smallIntegerArgument(limbModeArgument, "limb_mode");
  const int torsoMode = smallIntegerArgument(torsoModeArgument, "torso_mode");
  checkModes(limbMode, torsoMode);
  // A model of None resolves to the demo's figure (see figureModelOf), so the default needs no
  // Model object.
  const FigureModel& figure = figureModelOf(model);
  // The workspace is fresh and value-initialised for each call, so nothing from an earlier
  // evaluation, such as an earlier push, carries over into this one.
  FigureWorkspace workspace = {};
  // The push is set only when force is given; otherwise it keeps the value the empty initialiser
  // gave it.
  if (!force.is_none()) workspace.push = appliedForceArgument(force, "force");
  FigureState jointRates, momentumRates;
  // setFigureDrives fills workspace.torques from the modes and the grid place before
  // evaluateDerivatives runs in the same workspace, so this row's and column's drives are in place
  // for the evaluation.
  setFigureDrives(workspace.torques, figure, limbMode, torsoMode, row, column);
  // The argument order here is momenta before angles, and momentum rates before joint rates.
  evaluateDerivatives(figure, workspace, momenta, angles, momentumRates, jointRates);
  // output is a template parameter, so each instantiation keeps one branch. The evaluation above
  // runs in both, because the torques branch reads what it leaves in the workspace.
  if (output == FigureOutput::Rates) {
    return {figureArray(jointRates), figureArray(momentumRates)};
  }
  // The PD and drive torques are read from the workspace after evaluateDerivatives, and the rates
  // it computed are discarded.
  return {figureArray(workspace.torques.pdTorques), figureArray(workspace.torques.driveTorques)};
}

// This is the Torques instantiation of evaluateFigure with no push, so the torques are those of
// the unpushed figure.
ArrayPair jointTorques(const py::object& q, const py::object& p, const py::object& row,
                       const py::object& column, const py::object& limbMode,
                       const py::object& torsoMode, const py::object& model) {
  return evaluateFigure<FigureOutput::Torques>(q, p, row, column, limbMode, torsoMode, model,
                                               py::none());
}

// Energy needs no grid place or modes, only the two states and the model, in a workspace of its
// own.
std::pair<double, double> energy(const py::object& q, const py::object& p,
                                 const py::object& model) {
  FigureState angles, momenta;
  readFigureState(angles, q, "q");
  readFigureState(momenta, p, "p");
  const FigureModel& figure = figureModelOf(model);
  FigureWorkspace workspace = {};
  // Both are set to 0 before figureEnergy writes them.
  double kinetic = 0.0, potential = 0.0;
  figureEnergy(figure, workspace, kinetic, potential, momenta, angles);
  return {kinetic, potential};
}

// This argument text is appended to the docstrings of both derivatives and joint_torques, so the
// two describe q, p, row, column, the modes and model alike.
const char* const figureArguments = R"doc(
q: joint angles, rad, float64 array of shape (13,) (a row of Crowd.q).
p: generalized momenta, kg m^2/s, float64 array of shape (13,) (a row of Crowd.p).
row, column: the figure's place on the 10 x 10 grid, each 0..9; the diagonal row + column
  sets the Torso's damping (diagonal + 3 N m s/rad) and, with limb_mode, the limb drives.
limb_mode: 0 drives the limbs on diagonals 10..18, 1 those on 0..9.
torso_mode: -1, 0 or 1, the sign of the Torso's drive (0: off).
model: a Model; None (the default) is the demo's.

Raises TypeError for another dtype, ValueError for another shape or a value out of range.
)doc";

}  // namespace

// Registers derivatives, joint_torques and energy on the module.
void bindFigure(py::module_& module) {
  // The Rates instantiation is bound directly. limb_mode and torso_mode take their names and
  // defaults from settingArgument, and the docstring is assembled from three texts as one
  // std::string.
  module.def(
      "derivatives", &evaluateFigure<FigureOutput::Rates>, py::arg("q"), py::arg("p"),
      py::arg("row"), py::arg("column"), settingArgument(Setting::LimbMode),
      settingArgument(Setting::TorsoMode), py::arg("model") = py::none(),
      py::arg("force") = py::none(),
      (std::string(R"doc(
Hamilton's equations of one figure: returns (qdot, pdot), two float64 arrays of shape (13,).

qdot = H(q)^-1 p are the joint rates (rad/s); pdot (N m) is gravity's moment, the
velocity term, the PD torques and the drive torques, and with force the push's generalized
forces J^T F. Exactly what one C++ evaluation inside Crowd.step returns for this figure.
)doc") +
       figureArguments +
       R"doc(force: None (the default), or (body, point, (fx, fy)): a force of (fx, fy) N in the
  figure's plane pushing at point (x, y), m, of body (its index or name, as body_point takes
  them). ValueError naming body, point or force for one that does not exist or is not finite.
)doc")
          .c_str());
  // Same arguments as derivatives but without force, so joint_torques never applies a push.
  module.def("joint_torques", &jointTorques, py::arg("q"), py::arg("p"), py::arg("row"),
             py::arg("column"), settingArgument(Setting::LimbMode),
             settingArgument(Setting::TorsoMode), py::arg("model") = py::none(),
             (std::string(R"doc(
The figure's joint torques at (q, p): returns (pd, drive), two float64 arrays of shape (13,),
N m. pd pulls each joint towards target_angle with the stiffness and damping of the model;
drive is the constant drive (the model's drive_torque times each driven joint's sign, 0
elsewhere). Both are part
of the pdot that derivatives returns, and their power is (pd + drive) . qdot.
)doc") + figureArguments)
                 .c_str());
  // energy takes no grid place or modes, so its docstring carries its own short argument text
  // instead of figureArguments.
  module.def("energy", &energy, py::arg("q"), py::arg("p"), py::arg("model") = py::none(), R"doc(
The figure's energy at (q, p): returns (kinetic, potential), J.

kinetic = p . qdot / 2; potential = -sum of m g . c over the bodies' centres of mass, zero
with every centre of mass at the height of the base joint. Gravity alone keeps
kinetic + potential constant; the PD torques and the drives change it by their work.
q, p: float64 arrays of shape (13,), rad and kg m^2/s.
model: a Model; None (the default) is the demo's.
)doc");
}
