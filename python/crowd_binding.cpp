// papercrowd.Crowd: a crowd of its own, stepped in C++ with the GIL released, its state seen
// from Python as numpy views.
#include <mutex>
#include <string>

#include "arguments.h"
#include "bindings.h"
#include "crowd.h"
#include "ticks_in_flight.h"
#include "without_gil.h"

namespace {

// A crowd of its own (crowds stepped on different threads share nothing but the read-only model
// and sine table), the lock that lets one tick at a time reach it, whichever thread calls, and
// the count of its ticks.
struct PyCrowd {
  Crowd crowd;
  std::mutex stepping;
  long long ticks = 0;  // ticks stepped since the crowd was made; read and written under stepping

  PyCrowd() { startCrowd(crowd, moduleModel(), ratesAtRest); }
};

// A (100, 13) view of the records, which keeps the crowd alive while it exists.
py::array_t<double> recordsView(FigureState* records, const py::object& owner) {
  static_assert(sizeof(FigureState) == jointCount * sizeof(double), "records are packed");
  return py::array_t<double>(
      {figureCount, jointCount},
      {static_cast<py::ssize_t>(sizeof(FigureState)), static_cast<py::ssize_t>(sizeof(double))},
      &records[0][0], owner);
}

// One tick with the given modes, alone on the crowd, and counted.
void stepOnce(PyCrowd& crowd, int limbMode, int torsoMode, double h) {
  const TickInFlight inFlight;
  const std::lock_guard<std::mutex> lock(crowd.stepping);
  crowd.crowd.limbDriveMode = limbMode;
  crowd.crowd.torsoDriveMode = torsoMode;
  crowd.crowd.timeStep = h;
  stepCrowd(crowd.crowd);
  ++crowd.ticks;
}

void step(PyCrowd& crowd, long long ticks, int limbMode, int torsoMode, double h) {
  if (ticks < 0) {
    throw py::value_error("ticks must be 0 or more, not " + std::to_string(ticks));
  }
  checkModes(limbMode, torsoMode);
  checkTimeStep(h);
  bool interrupted = false;
  {
    WithoutGil released;
    for (long long tick = 0; tick < ticks; ++tick) {
      if (released.interrupted()) {
        interrupted = true;
        break;
      }
      stepOnce(crowd, limbMode, torsoMode, h);
    }
  }
  if (interrupted) {
    throw py::error_already_set();
  }
}

long long ticksStepped(PyCrowd& crowd) {
  const std::lock_guard<std::mutex> lock(crowd.stepping);
  return crowd.ticks;
}

}  // namespace

void bindCrowd(py::module_& module) {
  py::class_<PyCrowd>(module, "Crowd", R"doc(
The crowd of 100 figures, each 13 rigid bodies, as the demo starts it.

Records are numbered 10 * row + column on a 10 x 10 grid; the diagonal row + column
(0..18) picks a figure's drives. Every figure starts at rest with its Torso at -1.57 rad
and every other joint at 0.

Attributes q and p are numpy float64 arrays of shape (100, 13), views of the crowd's own
state (not copies): writing to them changes what the next step starts from. Columns are
the joints in the order of joint_names. q holds joint angles (rad, each relative to its
parent body, the Torso's to the fixed base), p the generalized momenta conjugate to them
(kg m^2/s). A NaN or infinity written there propagates through the steps, as in C++; it
stays within its own figure.

Each Crowd has its own state and workspace: crowds stepped on different threads do not
disturb each other.
)doc")
      .def(py::init<>(), "A crowd in the demo's start-up state.")
      .def_property_readonly(
          "q",
          [](py::object self) {
            return recordsView(self.cast<PyCrowd&>().crowd.jointAngles, self);
          },
          "Joint angles, rad: float64 view of shape (100, 13), row = record 10 * row + column.")
      .def_property_readonly(
          "p",
          [](py::object self) {
            return recordsView(self.cast<PyCrowd&>().crowd.jointMomenta, self);
          },
          "Generalized momenta, kg m^2/s: float64 view of shape (100, 13).")
      .def_property_readonly("ticks", &ticksStepped,
                             "Ticks stepped since the crowd was made (an int, 0 at the start).")
      .def("step", &step, py::arg("ticks") = 1, py::arg("limb_mode") = 0, py::arg("torso_mode") = 0,
           py::arg("time_step") = timeStep, R"doc(
Advance every figure by `ticks` ticks, as the demo's idle tick does.

One tick steps the records in order 0..99, each by two steps of `time_step` seconds
(three evaluations of the equations of motion), with its drives set from the two modes and
its diagonal. Runs in C++ with the GIL released; the crowd's q and p change in place.

Ctrl-C stops it within about 0.1 s, between two ticks, and raises KeyboardInterrupt: the
crowd is then at a whole tick, and its ticks attribute tells which.

ticks: 0 or more.
limb_mode: 0 drives the limbs of the figures on diagonals 10..18, 1 those on 0..9.
torso_mode: -1 or 1 turns every Torso's drive one way or the other, 0 switches it off.
time_step: seconds per step, finite and positive; the demo's is 0.0105 (TIME_STEP).

Raises ValueError for a value outside these, before anything changes.
)doc");
}
