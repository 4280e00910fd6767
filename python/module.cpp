// The papercrowd module: the figure and the crowd as a library with numpy arrays.
#include "bindings.h"
#include "parallel_for.h"
#include "version.h"
#include "without_gil.h"

// papercrowd._papercrowd, which the package papercrowd (papercrowd/__init__.py) re-exports.
PYBIND11_MODULE(_papercrowd, module) {
  module.doc() = R"doc(
The papercrowd dynamics from Python: 100 planar figures of 13 rigid bodies each, under
gravity, PD joint controllers and constant drives, in Hamiltonian form.

Crowd          100 figures with a model, scheme and step; q and p are numpy views of its
               state; step() and run() advance it
Model          a figure's parameters (the demo's by default): masses, inertias, gains,
               drives, gravity, as fields that can be set; the tools' model file
derivatives    one figure's equations of motion (qdot, pdot)
energy         one figure's kinetic and potential energy
joint_torques  one figure's PD and drive torques
modes          one figure's equilibrium, its modes and what a tick of a scheme does to each
SCHEMES        the schemes' names, the demo's first
sweep          grids of single-figure runs on Dask, as pandas tables (papercrowd.sweep.sweep)
body_point     a point of a body in the figure's plane
mass_matrix    one figure's joint-space mass matrix M(q)

Units: m, kg, s, rad; momenta in kg m^2/s, torques in N m, energy in J.
)doc";
  module.attr("__version__") = PAPERCROWD_VERSION;
  // Every crowd's step spreads its figures over the machine's cores.
  setPoolThreads(0);
  watchInterpreter();
  bindModel(module);
  bindCrowd(module);
  bindFigure(module);
  bindBody(module);
  bindModes(module);
  bindSweep(module);
}
