// papercrowd.Crowd: a crowd of its own, with its own model, scheme and step, stepped in C++ with
// the GIL released, its state seen from Python as numpy views.
#include <pybind11/numpy.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "arguments.h"
#include "bindings.h"
#include "body_arguments.h"
#include "crowd.h"
#include "figure_energy.h"
#include "model_object.h"
#include "ticks_in_flight.h"
#include "without_gil.h"

namespace {

// A crowd of its own (crowds stepped on different threads share nothing but the sine table), the
// lock that lets one tick at a time reach it, whichever thread calls, its count of ticks and its
// simulated time. Everything here is read and written under stepping.
struct PyCrowd {
  // The C++ crowd. This file reads and writes its angles, momenta, model, scheme, drive modes,
  // step, threads, forces and workspaces.
  Crowd crowd;
  // Taken by every tick and by every accessor that reads or writes the crowd, so another thread
  // never sees it half-stepped. step and run take it once per tick, not for the whole call, so
  // other threads can get in between ticks.
  std::mutex stepping;
  long long ticks = 0;  // ticks stepped since the crowd was made
  // This is kept apart from crowd.timeStep, which each tick overwrites with the step it ran. This
  // one is the default set by the constructor or the time_step property.
  double timeStep;      // s, what step and run take when not told otherwise
  // Simulated time: timeAtBase at tick ticksAtBase, then two steps of baseStep per tick. Rebased
  // when a tick takes another step, so that time is a product, not a sum that gathers rounding.
  double timeAtBase = 0.0;
  // The tick count at which timeAtBase was taken.
  long long ticksAtBase = 0;
  // The step every tick since the base used. A tick with any other h rebases before it runs.
  double baseStep;

  double time() const {
    // With h = 0.01 from the start, 50 ticks give 0 + 50 * 2 * 0.01 = 1.0 s. A tick with h = 0.02
    // then rebases to 1.0 s at tick 50. After 10 more ticks, time is 1.0 + 10 * 0.04 = 1.4 s.
    return timeAtBase + static_cast<double>(ticks - ticksAtBase) * 2.0 * baseStep;
  }
};

// The most threads a tick may run on: None (every core) as 0, else a count of 1 or more.
int threadsOf(const py::object& threads) {
  // 0 is the value the crowd takes as "every core"; the getter turns it back into None.
  if (threads.is_none()) {
    return 0;
  }
  const long long count = integerArgument(threads, "threads");
  if (count < 1) {
    throw py::value_error("threads must be 1 or more (or None for every core), not " +
                          std::to_string(count));
  }
  // Counts above maxPoolThreads are clamped rather than refused, and the clamp keeps the result
  // within int.
  return count > maxPoolThreads ? maxPoolThreads : static_cast<int>(count);
}

// A new crowd at rest in the starting pose, with the figure of the model (None: the demo's).
std::unique_ptr<PyCrowd> makeCrowd(const py::object& model, const py::object& scheme,
                                   const py::object& timeStep, const py::object& threads) {
  // Every argument is read and checked before anything is allocated, so a bad one raises with no
  // crowd built.
  const FigureModel& figure = figureModelOf(model);
  const Scheme chosen = schemeNamed(textArgument(scheme, "scheme"));
  const double h = realArgument(timeStep, "time_step");
  checkTimeStep(h);
  const int threadCount = threadsOf(threads);
  auto made = std::make_unique<PyCrowd>();
  // The three step fields start equal: crowd.timeStep for the stepper, timeStep as the Python
  // default, and baseStep for the time base.
  startCrowd(made->crowd, figure, ratesAtRest);
  made->crowd.threads = threadCount;
  made->crowd.scheme = chosen;
  made->crowd.timeStep = h;
  made->timeStep = h;
  made->baseStep = h;
  return made;
}

// A (100, 13) view of the records, which keeps the crowd alive while it exists.
py::array_t<double> recordsView(FigureState* records, const py::object& owner) {
  // The strides below assume a FigureState is exactly 13 doubles with no padding, so that row r of
  // the view starts at records[r].
  static_assert(sizeof(FigureState) == jointCount * sizeof(double), "records are packed");
  // Row stride is one FigureState, and column stride one double. The owner becomes the array's
  // base, so the crowd outlives every view of it.
  return py::array_t<double>(
      {figureCount, jointCount},
      {static_cast<py::ssize_t>(sizeof(FigureState)), static_cast<py::ssize_t>(sizeof(double))},
      &records[0][0], owner);
}

// Where run() writes the state after every `every`-th tick: time and the chosen records' q and p,
// and their energies where asked.
struct Recording {
  // A sample is taken after each tick whose number, counted from 1, is a multiple of this.
  long long every;
  // Borrowed from run(), whose vector outlives the whole recording.
  const std::vector<int>* records;
  double* times;      // (samples,)
  double* angles;     // (samples, records, 13)
  double* momenta;    // (samples, records, 13)
  double* kinetic;    // (samples, records), or null
  double* potential;  // (samples, records), or null
  // Samples written so far; also the index of the next one.
  long long samples = 0;
};

// Writes the state into the recording's next sample. Called under the crowd's lock, between
// ticks, when the first workspace is free.
void record(Recording& recording, PyCrowd& crowd) {
  const std::vector<int>& records = *recording.records;
  // Samples are filled in order. run sizes its arrays for ticks / every samples, which is exactly
  // the number of ticks that runTicks records.
  const long long s = recording.samples++;
  recording.times[s] = crowd.time();
  for (std::size_t r = 0; r < records.size(); ++r) {
    // This is the flat index into a C-ordered (samples, n, 13) array. For sample 2, slot 1 and n =
    // 3, it is (2 * 3 + 1) * 13 = 91.
    const long long at =
        (s * static_cast<long long>(records.size()) + static_cast<long long>(r)) * jointCount;
    for (int k = 0; k < jointCount; ++k) {
      recording.angles[at + k] = crowd.crowd.jointAngles[records[r]][k];
      recording.momenta[at + k] = crowd.crowd.jointMomenta[records[r]][k];
    }
    // run allocates kinetic and potential together, so testing one covers both. Their index is the
    // same flat index without the factor of 13.
    if (recording.kinetic != nullptr) {
      const long long sample =
          s * static_cast<long long>(records.size()) + static_cast<long long>(r);
      figureEnergy(crowd.crowd.model, crowd.crowd.workspaces[0], recording.kinetic[sample],
                   recording.potential[sample], crowd.crowd.jointMomenta[records[r]],
                   crowd.crowd.jointAngles[records[r]]);
    }
  }
}

// One tick with the given modes and step, alone on the crowd, counted, and recorded when asked.
void tickOnce(PyCrowd& crowd, int limbMode, int torsoMode, double h, Recording* recording) {
  // Constructed before the lock is taken, so its lifetime covers the wait for the lock as well as
  // the tick.
  const TickInFlight inFlight;
  const std::lock_guard<std::mutex> lock(crowd.stepping);
  // Rebasing before the counters move keeps all the ticks so far at the old step, and only ticks
  // from here on count at h. The comparison is exact, so any difference rebases.
  if (h != crowd.baseStep) {
    crowd.timeAtBase = crowd.time();
    crowd.ticksAtBase = crowd.ticks;
    crowd.baseStep = h;
  }
  // The crowd carries the modes and step that stepCrowd reads. Each tick writes them afresh from
  // its caller's arguments.
  crowd.crowd.limbDriveMode = limbMode;
  crowd.crowd.torsoDriveMode = torsoMode;
  crowd.crowd.timeStep = h;
  stepCrowd(crowd.crowd);
  // Counted before recording, so a sample's time includes the tick just stepped.
  ++crowd.ticks;
  if (recording != nullptr) record(*recording, crowd);
}

// Ticks until done or Ctrl-C; true when interrupted (the crowd at a whole tick; the caller raises).
bool runTicks(PyCrowd& crowd, long long ticks, int limbMode, int torsoMode, double h,
              Recording* recording) {
  // released spans the whole loop. Stepping and recording run without the GIL, and each tick takes
  // only the crowd's own lock.
  WithoutGil released;
  for (long long tick = 1; tick <= ticks; ++tick) {
    // Checked before each tick, never during one, so an interrupt always leaves the crowd at a
    // whole tick.
    if (released.interrupted()) {
      return true;
    }
    // tick counts from 1, so with every = 3 the samples follow ticks 3, 6 and 9. For 10 ticks, the
    // tenth is stepped but not recorded.
    const bool due = recording != nullptr && tick % recording->every == 0;
    tickOnce(crowd, limbMode, torsoMode, h, due ? recording : nullptr);
  }
  return false;
}

// None takes the crowd's default under the lock, since the time_step setter may change it from
// another thread. An explicit step is checked and used for this call only, never stored.
double stepOf(PyCrowd& crowd, const py::object& timeStep) {
  if (timeStep.is_none()) {
    const std::lock_guard<std::mutex> lock(crowd.stepping);
    return crowd.timeStep;
  }
  const double h = realArgument(timeStep, "time_step");
  checkTimeStep(h);
  return h;
}

void checkTicks(long long ticks) {
  // Zero ticks is allowed and steps nothing.
  if (ticks < 0) {
    throw py::value_error("ticks must be 0 or more, not " + std::to_string(ticks));
  }
}

// The two drive modes, each an integer, checked.
std::pair<int, int> modesOf(const py::object& limbMode, const py::object& torsoMode) {
  // Each must first fit an int; checkModes then holds it to the table's range.
  const int limb = smallIntegerArgument(limbMode, "limb_mode");
  const int torso = smallIntegerArgument(torsoMode, "torso_mode");
  checkModes(limb, torso);
  return {limb, torso};
}

void step(PyCrowd& crowd, const py::object& tickCount, const py::object& limbModeArgument,
          const py::object& torsoModeArgument, const py::object& timeStep) {
  const long long ticks = integerArgument(tickCount, "ticks");
  checkTicks(ticks);
  const auto [limbMode, torsoMode] = modesOf(limbModeArgument, torsoModeArgument);
  const double h = stepOf(crowd, timeStep);
  // A true result means interrupted. By then the GIL is back, and error_already_set raises the
  // Python error that is pending.
  if (runTicks(crowd, ticks, limbMode, torsoMode, h, nullptr)) {
    throw py::error_already_set();
  }
}

// The record indices run() samples: every record for None, else an int or a sequence of them.
std::vector<int> chosenRecords(const py::object& records) {
  std::vector<int> chosen;
  if (records.is_none()) {
    // None means all 100 records, in order 0..99.
    for (int r = 0; r < figureCount; ++r) chosen.push_back(r);
    return chosen;
  }
  // A value that is not iterable, such as a single int, is wrapped in a one-tuple so that the loop
  // handles both forms. Duplicates are kept: records=[3, 3] samples record 3 twice.
  const py::object items =
      py::isinstance<py::iterable>(records) ? records : py::object(py::make_tuple(records));
  for (const py::handle item : items) {
    const long long r = integerArgument(item, "records");
    if (r < 0 || r >= figureCount) {
      throw py::value_error("records must each be 0..99, not " + std::to_string(r));
    }
    chosen.push_back(static_cast<int>(r));
  }
  return chosen;
}

py::tuple run(PyCrowd& crowd, const py::object& tickCount, const py::object& everyArgument,
              const py::object& records, const py::object& limbModeArgument,
              const py::object& torsoModeArgument, const py::object& timeStep,
              const py::object& energiesArgument) {
  // Every argument is read and checked, and every output array allocated, before the first tick.
  // An error therefore raises with the crowd unchanged.
  const bool withEnergies = flagArgument(energiesArgument, "energies");
  const long long ticks = integerArgument(tickCount, "ticks");
  const long long every = integerArgument(everyArgument, "every");
  checkTicks(ticks);
  if (every < 1) {
    throw py::value_error("every must be 1 or more, not " + std::to_string(every));
  }
  const std::vector<int> chosen = chosenRecords(records);
  const auto [limbMode, torsoMode] = modesOf(limbModeArgument, torsoModeArgument);
  const double h = stepOf(crowd, timeStep);
  // Integer division: 10 ticks with every = 3 give 3 samples. Fewer ticks than every give 0
  // samples and arrays with a zero first dimension, while the ticks are still stepped.
  const py::ssize_t samples = ticks / every;
  const py::ssize_t count = static_cast<py::ssize_t>(chosen.size());
  py::array_t<double> t(samples);
  py::array_t<double> q({samples, count, static_cast<py::ssize_t>(jointCount)});
  py::array_t<double> p({samples, count, static_cast<py::ssize_t>(jointCount)});
  py::array_t<double> kinetic, potential;
  if (withEnergies) {
    kinetic = py::array_t<double>({samples, count});
    potential = py::array_t<double>({samples, count});
  }
  // The data pointers stay valid because this frame holds the arrays until it returns them.
  // samples starts at its default of 0.
  Recording recording{every,
                      &chosen,
                      t.mutable_data(),
                      q.mutable_data(),
                      p.mutable_data(),
                      withEnergies ? kinetic.mutable_data() : nullptr,
                      withEnergies ? potential.mutable_data() : nullptr};
  if (runTicks(crowd, ticks, limbMode, torsoMode, h, &recording)) {
    throw py::error_already_set();
  }
  if (withEnergies) {
    return py::make_tuple(t, q, p, kinetic, potential);
  }
  return py::make_tuple(t, q, p);
}

py::array_t<double> energies(PyCrowd& crowd) {
  // Allocated before the lock is taken; each row is then written in place while the lock is held.
  py::array_t<double> out({figureCount, 2});
  auto values = out.mutable_unchecked<2>();
  const std::lock_guard<std::mutex> lock(crowd.stepping);
  for (int r = 0; r < figureCount; ++r) {
    // Uses the first workspace, the one recording uses as well, with the lock held so that no tick
    // is using it.
    figureEnergy(crowd.crowd.model, crowd.crowd.workspaces[0], values(r, 0), values(r, 1),
                 crowd.crowd.jointMomenta[r], crowd.crowd.jointAngles[r]);
  }
  return out;
}

// A figure counts once, however many of its 26 values are NaN or infinite.
int nonFiniteFigures(const Crowd& crowd) {
  int count = 0;
  for (int r = 0; r < figureCount; ++r) {
    bool finite = true;
    for (int k = 0; k < jointCount; ++k) {
      finite = finite && std::isfinite(crowd.jointAngles[r][k]) &&
               std::isfinite(crowd.jointMomenta[r][k]);
    }
    count += finite ? 0 : 1;
  }
  return count;
}

// The record a force goes to: 0..99.
int recordArgument(const py::object& value) {
  // Same bounds as run's records: 0 to figureCount - 1.
  const long long record = integerArgument(value, "record");
  if (record < 0 || record >= figureCount) {
    throw py::value_error("record must be 0..99, not " + std::to_string(record));
  }
  return static_cast<int>(record);
}

void applyForce(PyCrowd& crowd, const py::object& recordValue, const py::object& body,
                const py::object& point, const py::object& force) {
  const int record = recordArgument(recordValue);
  // The three arguments are packed into a tuple so that appliedForceArgument's checks serve both
  // this and the forces restored from a pickle. All checks run before the lock is taken, so a
  // failure changes nothing.
  const AppliedForce applied =
      appliedForceArgument(py::make_tuple(body, point, force), "apply_force's arguments");
  const std::lock_guard<std::mutex> lock(crowd.stepping);
  // Replaces any force already held on that record, so each record holds at most one.
  crowd.crowd.forces[record] = applied;
}

void clearForces(PyCrowd& crowd) {
  const std::lock_guard<std::mutex> lock(crowd.stepping);
  // A value-initialised AppliedForce has applied false, so heldForces and the pickled state skip
  // it.
  for (AppliedForce& force : crowd.crowd.forces) force = AppliedForce{};
}

// The forces held on the crowd's figures: a list of (record, body, (x, y), (fx, fy)).
py::list heldForces(const Crowd& crowd) {
  // Lists only records with applied set, in record order. crowdState calls it with the lock
  // already held.
  py::list forces;
  for (int r = 0; r < figureCount; ++r) {
    const AppliedForce& f = crowd.forces[r];
    if (f.applied) {
      forces.append(py::make_tuple(r, f.body, py::make_tuple(f.point[0], f.point[1]),
                                   py::make_tuple(f.force[0], f.force[1])));
    }
  }
  return forces;
}

// The state that copies and pickles carry: model, scheme, step, q, p, ticks, time, threads
// (None for every core) and the forces held.
py::tuple crowdState(PyCrowd& crowd) {
  // Everything is copied under one hold of the lock, so the q, p, ticks, time and forces in the
  // tuple all come from the same tick.
  const std::lock_guard<std::mutex> lock(crowd.stepping);
  ModelParameters parameters;
  modelParameters(parameters, crowd.crowd.model);
  py::array_t<double> q({figureCount, jointCount}), p({figureCount, jointCount});
  std::copy(&crowd.crowd.jointAngles[0][0],
            &crowd.crowd.jointAngles[0][0] + figureCount * jointCount, q.mutable_data());
  std::copy(&crowd.crowd.jointMomenta[0][0],
            &crowd.crowd.jointMomenta[0][0] + figureCount * jointCount, p.mutable_data());
  // 0 is stored as None, which threadsOf turns back into 0 when the state is restored.
  const py::object threads =
      crowd.crowd.threads == 0 ? py::object(py::none()) : py::int_(crowd.crowd.threads);
  // The step stored is the Python default timeStep, not the last tick's step. time is computed
  // now, and the restoring code sets it as the new crowd's base.
  return py::make_tuple(makeModel(parameters), schemeNames[static_cast<int>(crowd.crowd.scheme)],
                        crowd.timeStep, q, p, crowd.ticks, crowd.time(), threads,
                        heldForces(crowd.crowd));
}

std::unique_ptr<PyCrowd> crowdFromState(const py::tuple& state) {
  // 7 entries: a crowd pickled before it had threads, which took every core; 8: before it held
  // forces.
  if (state.size() < 7 || state.size() > 9) {
    throw py::value_error("a Crowd's state has 9 entries, not " + std::to_string(state.size()));
  }
  // makeCrowd checks model, scheme, step and threads as the constructor does. A state without
  // entry 7 passes None for threads, so the crowd uses every core.
  auto made = makeCrowd(state[0], state[1], state[2],
                        state.size() >= 8 ? py::object(state[7]) : py::object(py::none()));
  // Both must be float64 of shape (100, 13). They are copied element by element through unchecked
  // views, so any strides checkArray accepts will do.
  const py::array_t<double> q = checkArray(state[3], "q", figureCount, jointCount);
  const py::array_t<double> p = checkArray(state[4], "p", figureCount, jointCount);
  const auto qs = q.unchecked<2>();
  const auto ps = p.unchecked<2>();
  for (int r = 0; r < figureCount; ++r) {
    for (int k = 0; k < jointCount; ++k) {
      made->crowd.jointAngles[r][k] = qs(r, k);
      made->crowd.jointMomenta[r][k] = ps(r, k);
    }
  }
  // With ticksAtBase equal to ticks, time() returns exactly the saved time until the next tick.
  // baseStep was already set to the saved step by makeCrowd.
  made->ticks = made->ticksAtBase = state[5].cast<long long>();
  made->timeAtBase = state[6].cast<double>();
  // Only 9-entry states carry forces. Each goes through the same checks as apply_force, and a
  // later entry for the same record replaces an earlier one.
  if (state.size() == 9) {
    for (const py::handle held : state[8]) {
      const py::tuple entry = py::reinterpret_borrow<py::tuple>(held);
      if (entry.size() != 4) {
        throw py::value_error("a held force is (record, body, point, force)");
      }
      made->crowd.forces[recordArgument(entry[0])] =
          appliedForceArgument(py::make_tuple(entry[1], entry[2], entry[3]), "a held force");
    }
  }
  return made;
}

std::string describe(PyCrowd& crowd) {
  // Takes the step, ticks and time from crowdState, so repr shows them as a pickle would carry
  // them.
  const py::tuple state = crowdState(crowd);
  const Crowd& c = crowd.crowd;
  std::string text = "<papercrowd.Crowd: model " + std::string(py::repr(state[0])) + ", scheme '" +
                     schemeNames[static_cast<int>(c.scheme)] + "', time_step " +
                     std::string(py::str(state[2])) + " s, ticks " +
                     std::string(py::str(state[5])) + ", time " + std::string(py::str(state[6])) +
                     " s";
  const int lost = nonFiniteFigures(c);
  // Present only when at least one figure has a NaN or an infinity in its q or p.
  if (lost > 0) text += ", " + std::to_string(lost) + " of 100 figures no longer finite";
  return text + ">";
}

}  // namespace

void bindCrowd(py::module_& module) {
  // The schemes as the docstring lists them, each with its line from the table.
  std::string schemes;
  // One entry per scheme in schemeTable order, joined by ",\n" so that each starts a new line of
  // the docstring.
  for (const SchemeEntry& entry : schemeTable) {
    schemes +=
        std::string(schemes.empty() ? "" : ",\n") + "\"" + entry.name + "\" (" + entry.doc + ")";
  }
  // The mode lines come from settingDoc, so the docstring states the ranges the table holds.
  static const std::string stepDoc = R"doc(
Advance every figure by `ticks` ticks, as the demo's idle tick does.

One tick steps the records in order 0..99, each by two steps of the time step with the
crowd's scheme and model (three evaluations of the equations of motion under "demo"), with
its drives set from the two modes and its diagonal. Runs in C++ with the GIL released; the
crowd's q and p change in place.

Ctrl-C stops it within about 0.1 s, between two ticks, and raises KeyboardInterrupt: the
crowd is then at a whole tick, and its ticks attribute tells which.

ticks: 0 or more.
)doc" + settingDoc(Setting::LimbMode) +
                                     ".\n" + settingDoc(Setting::TorsoMode) + R"doc(.
time_step: seconds per step for these ticks, finite and positive; None (the default) takes
  the crowd's time_step.

Raises ValueError for a value outside these and TypeError for an argument of another type
(ints and numpy integers are integers), before anything changes.
)doc";
  // The signature line takes the scheme and time_step defaults from the table, as their Python
  // repr, so it matches the constructor's real defaults.
  static const std::string doc = R"doc(
A crowd of 100 figures, each 13 rigid bodies, stepped with its own model, scheme and step.

Crowd(model=None, scheme=)doc" + std::string(py::repr(settingDefault(Setting::Scheme))) +
                                 ", time_step=" +
                                 std::string(py::repr(settingDefault(Setting::TimeStep))) +
                                 R"doc(, threads=None): every figure at rest with its
Torso at
-1.57 rad and every other joint at 0. threads: the most threads a tick runs on, 1 or more; 1
steps on the calling thread alone, None (the default) on every core. The bits are the same for
every count. model is a Model (None: the demo's); scheme one of SCHEMES:
)doc" + schemes + R"doc(. A tick
is two steps of time_step seconds in every scheme. The crowd keeps a copy of the model: a
change to the Model afterwards does not reach it; set crowd.model for that.

Records are numbered 10 * row + column on a 10 x 10 grid; the diagonal row + column
(0..18) picks a figure's drives and the Torso's damping.

Attributes q and p are numpy float64 arrays of shape (100, 13), views of the crowd's own
state (not copies): writing to them changes what the next step starts from. Columns are
the joints in the order of joint_names. q holds joint angles (rad, each relative to its
parent body, the Torso's to the fixed base), p the generalized momenta conjugate to them
(kg m^2/s). A NaN or infinity written there, or reached by a step too large for the scheme,
propagates through the steps, as in C++; it stays within its own figure, and repr() counts
the figures no longer finite.

model, scheme and time_step may be set between steps: the next tick steps with them. ticks and
time count what has been stepped. copy.copy, copy.deepcopy and pickle give an independent
crowd with the same state, model, scheme, step, ticks, time and forces (apply_force).

Each Crowd has its own state and workspace: crowds stepped on different threads do not
disturb each other.
)doc";
  // makeCrowd returns a unique_ptr, which pybind11 takes as the instance's holder. __copy__ and
  // __deepcopy__ below both go through crowdState and crowdFromState, so a copy gets its own
  // arrays, forces and counters.
  py::class_<PyCrowd>(module, "Crowd", doc.c_str())
      .def(py::init(&makeCrowd), py::arg("model") = py::none(), settingArgument(Setting::Scheme),
           settingArgument(Setting::TimeStep), py::arg("threads") = py::none(),
           "A crowd at rest in the starting pose. ValueError for an unknown scheme, a time_step "
           "that is not finite and positive or threads below 1; TypeError for a model that is not "
           "a Model or an argument of another type.")
      .def_property(
          "threads",
          [](PyCrowd& crowd) -> py::object {
            const std::lock_guard<std::mutex> lock(crowd.stepping);
            // 0 means every core and is shown as None.
            if (crowd.crowd.threads == 0) return py::none();
            return py::int_(crowd.crowd.threads);
          },
          [](PyCrowd& crowd, const py::object& threads) {
            // The Python value is read and checked before the lock is taken, so a bad value raises
            // with nothing changed. Each setter below follows the same order.
            const int count = threadsOf(threads);
            const std::lock_guard<std::mutex> lock(crowd.stepping);
            crowd.crowd.threads = count;
          },
          "The most threads a tick runs on: None for every core, 1 for the calling thread alone; "
          "set it between steps.")
      .def_property_readonly(
          "q",
          [](py::object self) {
            // self is passed as the owner, so the view keeps this Crowd alive however long the
            // array is held.
            return recordsView(self.cast<PyCrowd&>().crowd.jointAngles, self);
          },
          "Joint angles, rad: float64 view of shape (100, 13), row = record 10 * row + column.")
      .def_property_readonly(
          "p",
          [](py::object self) {
            return recordsView(self.cast<PyCrowd&>().crowd.jointMomenta, self);
          },
          "Generalized momenta, kg m^2/s: float64 view of shape (100, 13).")
      .def_property_readonly(
          "ticks",
          [](PyCrowd& crowd) {
            // Read under the lock because a tick on another thread may be incrementing it.
            const std::lock_guard<std::mutex> lock(crowd.stepping);
            return crowd.ticks;
          },
          "Ticks stepped since the crowd was made (an int, 0 at the start; a copy's count goes "
          "on from its original's).")
      .def_property_readonly(
          "time",
          [](PyCrowd& crowd) {
            const std::lock_guard<std::mutex> lock(crowd.stepping);
            return crowd.time();
          },
          "Simulated time since the crowd was made, s: two steps per tick, of whatever step each "
          "tick took.")
      .def_property(
          "model",
          [](PyCrowd& crowd) {
            // Returns a new Model built from the crowd's parameters, so changes to it do not reach
            // the crowd.
            const std::lock_guard<std::mutex> lock(crowd.stepping);
            ModelParameters parameters;
            modelParameters(parameters, crowd.crowd.model);
            return makeModel(parameters);
          },
          [](PyCrowd& crowd, const py::object& model) {
            const FigureModel& figure = figureModelOf(model);
            const std::lock_guard<std::mutex> lock(crowd.stepping);
            // Assigned by value into the crowd, so later changes to the passed Model do not reach
            // it. The next tick steps with this model.
            crowd.crowd.model = figure;
          },
          "A copy of the crowd's model (a Model); set one (or None for the demo's) to step with it "
          "from the next tick.")
      .def_property(
          "scheme",
          [](PyCrowd& crowd) {
            const std::lock_guard<std::mutex> lock(crowd.stepping);
            return std::string(schemeNames[static_cast<int>(crowd.crowd.scheme)]);
          },
          [](PyCrowd& crowd, const py::object& name) {
            const Scheme scheme = schemeNamed(textArgument(name, "scheme"));
            const std::lock_guard<std::mutex> lock(crowd.stepping);
            // Takes effect from the next tick, which reads crowd.scheme.
            crowd.crowd.scheme = scheme;
          },
          "The scheme's name, one of SCHEMES; set it to step with another from the next tick.")
      .def_property(
          "time_step",
          [](PyCrowd& crowd) {
            const std::lock_guard<std::mutex> lock(crowd.stepping);
            return crowd.timeStep;
          },
          [](PyCrowd& crowd, const py::object& timeStep) {
            const double h = realArgument(timeStep, "time_step");
            checkTimeStep(h);
            const std::lock_guard<std::mutex> lock(crowd.stepping);
            // Changes only the default. stepOf hands it to each later call that gives no
            // time_step, and the tick writes it into crowd.timeStep.
            crowd.timeStep = h;
          },
          "Seconds per step (a tick is two), finite and positive; step and run take it when not "
          "given one.")
      .def("step", &step, py::arg("ticks") = 1, settingArgument(Setting::LimbMode),
           settingArgument(Setting::TorsoMode), py::arg("time_step") = py::none(), stepDoc.c_str())
      .def("run", &run, py::arg("ticks"), py::arg("every") = 1, py::arg("records") = py::none(),
           settingArgument(Setting::LimbMode), settingArgument(Setting::TorsoMode),
           py::arg("time_step") = py::none(), py::arg("energies") = false,
           R"doc(
Step `ticks` ticks, as step() does, and return the trajectory: (t, q, p), or (t, q, p, T, V)
with energies=True.

The state is recorded after every `every`-th tick, in C++ with the GIL released, so there
are ticks // every samples (the state before the call is crowd.q and crowd.p as they were).
t: float64 (samples,), the crowd's time at each sample, s.
q, p: float64 (samples, n, 13), the angles (rad) and momenta (kg m^2/s) of the n records
  chosen: records=None takes all 100 in order; an int or a sequence of ints (each 0..99)
  takes those, in that order.
limb_mode, torso_mode, time_step: as in step().
energies: True also returns T and V, float64 (samples, n), the kinetic and potential energy
  (J) of each chosen record at each sample, under the crowd's model, computed in C++.

Ctrl-C stops it as it stops step(): KeyboardInterrupt, the crowd at a whole tick (ticks
tells which), and no arrays returned. ValueError for a value out of range, TypeError for
records that are not ints, before anything changes.
)doc")
      .def("energies", &energies, R"doc(
Every figure's energy under the crowd's model: float64 (100, 2), columns kinetic and
potential, J, rows the records. As energy(q, p, model) gives for one figure.
)doc")
      .def("apply_force", &applyForce, py::arg("record"), py::arg("body"), py::arg("point"),
           py::arg("force"), R"doc(
Push one figure: from the next tick on, a force of force = (fx, fy) N in the figure's plane
(x right, y up) is held at point = (x, y) m of body (in the body's frame, as body_point takes
it), until clear_forces() or another apply_force on the same record replaces it. Every
evaluation adds the push's generalized forces J^T F to that figure's pdot; no other figure
changes by a single bit. Copies and pickles carry the forces held.

record: 0..99. body: its index 0..12 or its name, one of JOINT_NAMES.
Raises ValueError naming the argument for a record outside 0..99, a body that does not
exist, or a point or force that is not finite, before anything changes.
)doc")
      .def("clear_forces", &clearForces,
           "Take every force off the crowd's figures (apply_force): from the next tick they step "
           "as if never pushed.")
      .def("__repr__", &describe)
      .def("__copy__", [](PyCrowd& crowd) { return crowdFromState(crowdState(crowd)); })
      .def("__deepcopy__",
           [](PyCrowd& crowd, const py::dict&) { return crowdFromState(crowdState(crowd)); })
      .def(py::pickle(&crowdState, &crowdFromState));
}
