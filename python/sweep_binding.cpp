// papercrowd._run_cells: one task of a sweep, a batch of single-figure runs in C++ with the GIL
// released, handed over as plain arrays so that it pickles and travels to any worker.
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "arguments.h"
#include "bindings.h"
#include "cell_batch.h"
#include "crowd_grid.h"
#include "crowd_lanes.h"
#include "model_file.h"
#include "without_gil.h"

namespace {

using Column = py::array_t<double, py::array::c_style | py::array::forcecast>;
using IndexColumn = py::array_t<long long, py::array::c_style | py::array::forcecast>;

// The models as model-file texts; None is the demo's.
std::vector<ModelParameters> readModels(const std::vector<std::optional<std::string>>& texts) {
  // Each text is read over a fresh copy of the demo's parameters, and None keeps that copy
  // unchanged. models.size() is the index of the text being read, so a failure in the third text
  // raises "model 2: …".
  std::vector<ModelParameters> models;
  for (const std::optional<std::string>& text : texts) {
    ModelParameters parameters = demoParameters();
    std::string error;
    if (text && !readModelJson(parameters, error, *text)) {
      throw py::value_error("model " + std::to_string(models.size()) + ": " + error);
    }
    models.push_back(parameters);
  }
  return models;
}

// The cells from their columns, each checked, before anything runs.
std::vector<SweepCell> readCells(const std::vector<ModelParameters>& models,
                                 const IndexColumn& model, const Column& gainScale,
                                 const std::vector<std::string>& scheme, const Column& timeStep,
                                 const IndexColumn& record, const IndexColumn& limbMode,
                                 const IndexColumn& torsoMode) {
  const py::ssize_t count = model.size();
  // scheme arrives as a list rather than an array, so it is checked apart from the other columns.
  // Every column must match the model column's length.
  if (static_cast<py::ssize_t>(scheme.size()) != count) {
    throw py::value_error("every cell column must have " + std::to_string(count) + " entries");
  }
  // The five numeric columns hold two element types, so they are viewed as their common py::array
  // base and checked in one loop.
  for (const py::array* column :
       {static_cast<const py::array*>(&gainScale), static_cast<const py::array*>(&timeStep),
        static_cast<const py::array*>(&record), static_cast<const py::array*>(&limbMode),
        static_cast<const py::array*>(&torsoMode)}) {
    if (column->size() != count) {
      throw py::value_error("every cell column must have " + std::to_string(count) + " entries");
    }
  }
  // Every cell is filled and checked here, before anything runs, so one bad entry raises for the
  // whole task and no cell runs.
  std::vector<SweepCell> cells(static_cast<size_t>(count));
  for (py::ssize_t i = 0; i < count; ++i) {
    SweepCell& cell = cells[static_cast<size_t>(i)];
    // A model index must name an entry of models: 0 up to, but not including, the number of texts.
    if (model.data()[i] < 0 || model.data()[i] >= static_cast<long long>(models.size())) {
      throw py::value_error("cell " + std::to_string(i) + ": no model " +
                            std::to_string(model.data()[i]));
    }
    cell.model = static_cast<int>(model.data()[i]);
    cell.gainScale = gainScale.data()[i];
    // isfinite also rejects NaN, which would otherwise pass the comparison with 0.
    if (!std::isfinite(cell.gainScale) || cell.gainScale < 0.0) {
      throw py::value_error("gain_scale must be finite and 0 or more, not " +
                            std::string(py::str(py::float_(cell.gainScale))));
    }
    cell.scheme = schemeNamed(scheme[static_cast<size_t>(i)]);
    cell.timeStep = timeStep.data()[i];
    checkTimeStep(cell.timeStep);
    checkIntegerSetting(Setting::Record, record.data()[i]);
    cell.record = static_cast<int>(record.data()[i]);
    checkModes(static_cast<int>(limbMode.data()[i]), static_cast<int>(torsoMode.data()[i]));
    cell.limbDriveMode = static_cast<int>(limbMode.data()[i]);
    cell.torsoDriveMode = static_cast<int>(torsoMode.data()[i]);
    // The scaled parameters are built only so checkModelParameters can check them, and then they
    // are dropped. Each cell keeps its model index and gain scale. A scale that makes its model
    // unbuildable raises "field: reason" here instead of failing mid-batch.
    ModelParameters scaled;
    scaleGains(scaled, models[static_cast<size_t>(cell.model)], cell.gainScale);
    ModelProblem problem;
    if (!checkModelParameters(problem, scaled)) {
      throw py::value_error(problem.field + ": " + problem.reason);
    }
  }
  return cells;
}

// How often a task asks its should_stop: a Python call, so not every few ticks.
constexpr std::chrono::milliseconds shouldStopInterval{100};

// What a batch asks between its pieces: Ctrl-C (on the main thread), and the task's own
// should_stop, called with the GIL every shouldStopInterval. A should_stop that raises stops the
// batch with its error.
struct TaskStop {
  // The batch's GIL-free scope. interrupted() and withGil() both go through it.
  WithoutGil& released;
  const py::object& shouldStop;  // None asks nothing
  // should_stop is not called before this time. runCells starts it one interval after launch, so
  // the first call comes about 0.1 s into the batch.
  std::chrono::steady_clock::time_point nextPoll;
  // The task's Python error is raised by runCells only after the GIL is back, because it cannot be
  // raised while the GIL is released.
  bool pythonError = false;  // Ctrl-C, or should_stop raised: the error waits for the GIL
};

// The StopCheck callback, with context pointing at a TaskStop. Ctrl-C is asked on every call,
// throttled inside interrupted(). should_stop is asked at most once per interval, and only when it
// is not None.
bool taskStopRequested(void* context) {
  TaskStop& stop = *static_cast<TaskStop*>(context);
  if (stop.released.interrupted()) {
    stop.pythonError = true;
    return true;
  }
  const auto now = std::chrono::steady_clock::now();
  // When should_stop is None, or its time has not come, the call returns without taking the GIL,
  // so most checks cost only a clock read.
  if (stop.shouldStop.is_none() || now < stop.nextPoll) {
    return false;
  }
  // The next time is set before the call, so the interval runs from the start of this call,
  // however long should_stop takes.
  stop.nextPoll = now + shouldStopInterval;
  bool stopping = false;
  stop.released.withGil([&] {
    // The C API is used because withGil's call must not throw. A null result means should_stop
    // raised: its error stays set for runCells to raise, and the batch stops.
    PyObject* const answer = PyObject_CallObject(stop.shouldStop.ptr(), nullptr);
    if (answer == nullptr) {
      stop.pythonError = stopping = true;
      return;
    }
    // PyObject_IsTrue returns -1 when truth-testing raises, which both flags an error and stops,
    // since -1 is not 0. 0 lets the batch go on. 1 stops it with no error, so runCells returns
    // None.
    const int truth = PyObject_IsTrue(answer);
    Py_DECREF(answer);
    stop.pythonError = truth < 0;
    stopping = truth != 0;
  });
  return stopping;
}

py::object runCells(const std::vector<std::optional<std::string>>& modelTexts,
                    const IndexColumn& model, const Column& gainScale,
                    const std::vector<std::string>& scheme, const Column& timeStep,
                    const IndexColumn& record, const IndexColumn& limbMode,
                    const IndexColumn& torsoMode, long long ticks, double settleEnergy,
                    const py::object& shouldStop) {
  // At least one tick, so every cell runs.
  if (ticks < 1) {
    throw py::value_error("ticks must be 1 or more, not " + std::to_string(ticks));
  }
  // Written as a negation so that NaN is refused too.
  if (!(settleEnergy >= 0.0)) {
    throw py::value_error("settle_energy must be 0 or more (J)");
  }
  // Models and cells are read while the GIL is held, because their checks raise Python errors.
  const std::vector<ModelParameters> models = readModels(modelTexts);
  const std::vector<SweepCell> cells =
      readCells(models, model, gainScale, scheme, timeStep, record, limbMode, torsoMode);
  // Checked before the batch, so a non-callable never reaches the GIL-free loop.
  if (!shouldStop.is_none() && !PyCallable_Check(shouldStop.ptr())) {
    throw py::type_error("should_stop must be callable or None");
  }
  std::vector<CellOutcome> outcomes;
  bool finished = false, pythonError = false;
  {
    // stop refers to released, so both live in this block. The block's end takes the GIL back
    // before any Python object below is touched.
    WithoutGil released;
    TaskStop stop{released, shouldStop, std::chrono::steady_clock::now() + shouldStopInterval};
    // finished is false when the stop check ended the batch early.
    finished = runCellBatch(outcomes, models, cells, ticks, settleEnergy, 0,
                            StopCheck{taskStopRequested, &stop});
    // Copied out before the block ends, because stop ends with it.
    pythonError = stop.pythonError;
  }
  // An error comes first: Ctrl-C or a raising should_stop raises it. A stop with no error gives
  // None.
  if (pythonError) {
    throw py::error_already_set();
  }
  if (!finished) {
    return py::none();
  }
  // The columns take their length from outcomes, one entry per outcome.
  const auto count = static_cast<py::ssize_t>(outcomes.size());
  py::array_t<bool> finite(count), settled(count);
  py::array_t<double> maxAbsQ(count), maxAbsP(count), kinetic(count);
  for (py::ssize_t i = 0; i < count; ++i) {
    const CellOutcome& outcome = outcomes[static_cast<size_t>(i)];
    finite.mutable_data()[i] = outcome.finite;
    maxAbsQ.mutable_data()[i] = outcome.maxAbsAngle;
    maxAbsP.mutable_data()[i] = outcome.maxAbsMomentum;
    kinetic.mutable_data()[i] = outcome.finalKineticEnergy;
    settled.mutable_data()[i] = outcome.settled;
  }
  // A dict of plain numpy columns, which pickles on its way back from a worker.
  py::dict columns;
  columns["finite"] = finite;
  columns["max_abs_q"] = maxAbsQ;
  columns["max_abs_p"] = maxAbsP;
  columns["kinetic_energy"] = kinetic;
  columns["settled"] = settled;
  return columns;
}

}  // namespace

void bindSweep(py::module_& module) {
  // What a tick of each scheme costs, for cutting a sweep into tasks of about equal length.
  py::dict evaluations;
  for (int scheme = 0; scheme < schemeCount; ++scheme) {
    // Keyed by scheme name, the same names a cell's scheme column holds.
    evaluations[schemeNames[scheme]] = evaluationsPerTick[scheme];
  }
  module.attr("_EVALUATIONS_PER_TICK") = evaluations;
  // The run settings as the sweeps read them: names, ranges, defaults, and which a lane group
  // shares; and how many cells the widest lanes step side by side.
  py::list settings;
  for (int i = 0; i < runSettingCount; ++i) {
    const RunSetting& entry = runSettings[i];
    const bool choice = entry.kind == SettingKind::Choice;
    py::dict setting;
    setting["name"] = entry.name;
    setting["grid_name"] = gridName(entry);
    // Choice and Integer settings get their own labels, and every other kind is reported as
    // "real".
    setting["kind"] = choice ? "choice" : entry.kind == SettingKind::Integer ? "integer" : "real";
    setting["unit"] = entry.unit;
    setting["low"] = entry.low;
    setting["high"] = entry.high;
    setting["default"] = settingDefault(static_cast<Setting>(i));
    setting["in_model"] = entry.inModel;
    setting["each_lane"] = entry.eachLane;
    setting["doc"] = entry.doc;
    settings.append(setting);
  }
  module.attr("_RUN_SETTINGS") = py::tuple(settings);
  module.attr("_LANES") = widestLaneWidth;
  // Each keyword takes its name from the run-settings table, so _run_cells's keywords match the
  // names in _RUN_SETTINGS.
  auto keyword = [](Setting setting) { return py::arg(runSetting(setting).name); };
  // should_stop defaults to None, which never asks Python anything while the cells run.
  module.def("_run_cells", &runCells, py::arg("models"), py::arg("model"),
             keyword(Setting::GainScale), keyword(Setting::Scheme), keyword(Setting::TimeStep),
             keyword(Setting::Record), keyword(Setting::LimbMode), keyword(Setting::TorsoMode),
             py::arg("ticks"), py::arg("settle_energy"), py::arg("should_stop") = py::none(), R"doc(
One task of papercrowd.sweep (use that): the cells, given column by column, each run for `ticks`
ticks from the start-up state in C++. models: model-file texts (None: the demo's); the other
columns hold one entry per cell (scheme by name). Returns a dict of outcome
columns: finite, max_abs_q, max_abs_p, kinetic_energy, settled. should_stop: None, or called
without arguments about every 0.1 s while the cells run; when it returns true the task gives up
and returns None. Ctrl-C stops it as it stops Crowd.step.
)doc");
}
