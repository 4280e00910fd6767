// The papercrowd module: the figure and the crowd as a library with numpy arrays.
#include <dlfcn.h>

#include <string>

#include "bindings.h"
#include "parallel_for.h"
#include "version.h"

namespace {

// The module's parts written in Python (papercrowd.sweep) live in the folder papercrowd/ beside
// the shared object, which the module names as its package path; `papercrowd.sweep` imports them
// on first use, so that `import papercrowd` needs neither pandas nor Dask.
void bindPythonParts(py::module_& module) {
  Dl_info info = {};
  if (dladdr(reinterpret_cast<void*>(&bindPythonParts), &info) != 0 && info.dli_fname != nullptr) {
    const std::string path = info.dli_fname;
    const std::string folder = path.substr(0, path.find_last_of('/') + 1) + "papercrowd";
    py::list paths;
    paths.append(folder);
    module.attr("__path__") = paths;
  }
  module.def("__getattr__", [](const std::string& name) -> py::object {
    if (name == "sweep") {
      return py::module_::import("papercrowd.sweep");
    }
    throw py::attribute_error("module 'papercrowd' has no attribute '" + name + "'");
  });
}

}  // namespace

PYBIND11_MODULE(papercrowd, module) {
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
sweep          a grid of single-figure runs on Dask, as a pandas table (papercrowd.sweep)

Units: m, kg, s, rad; momenta in kg m^2/s, torques in N m, energy in J.
)doc";
  module.attr("__version__") = PAPERCROWD_VERSION;
  // Every crowd's step spreads its figures over the machine's cores.
  setPoolThreads(0);
  bindModel(module);
  bindCrowd(module);
  bindFigure(module);
  bindBody(module);
  bindModes(module);
  bindSweep(module);
  bindPythonParts(module);
}
