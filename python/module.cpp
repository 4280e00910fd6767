// The papercrowd module: the figure and the crowd as a library with numpy arrays.
#include "bindings.h"
#include "parallel_for.h"
#include "version.h"

PYBIND11_MODULE(papercrowd, module) {
  module.doc() = R"doc(
The papercrowd dynamics from Python: 100 planar figures of 13 rigid bodies each, under
gravity, PD joint controllers and constant drives, in Hamiltonian form.

Crowd          the start-up crowd; q and p are numpy views of its state; step() runs it
derivatives    one figure's equations of motion (qdot, pdot)
energy         one figure's kinetic and potential energy
joint_torques  one figure's PD and drive torques
model          the figure model: lengths, masses, centres of mass, inertias, gains, drives
modes          one figure's equilibrium, its modes and what a tick does to each

Units: m, kg, s, rad; momenta in kg m^2/s, torques in N m, energy in J.
)doc";
  module.attr("__version__") = PAPERCROWD_VERSION;
  // Every crowd's step spreads its figures over the machine's cores.
  setPoolThreads(0);
  bindModel(module);
  bindCrowd(module);
  bindFigure(module);
  bindModes(module);
}
