/*
 * Turns the page's lab requests into what the crowd steps with. The demo values come from the run
 * settings table. A request is clamped into each setting's lab range, and a scheme that is not a
 * number or is out of the list keeps the current value. Applying it rebuilds the figure model from
 * the demo's parameters with scaled gains, the set gravity and drive torque, and hands the scheme
 * and step to the crowd.
 */
#include "lab_settings.h"

#include <algorithm>

#include "crowd.h"
#include "figure_model.h"
#include "model_parameters.h"

namespace {

double bounded(double wanted, double current, const double range[2]) {
  // NaN is the one value unequal to itself; std::clamp would hand it back unchanged, since every
  // comparison with it is false.
  if (!(wanted == wanted)) return current;  // NaN
  return std::clamp(wanted, range[0], range[1]);
}

}  // namespace

LabSettings demoLabSettings() {
  auto demo = [](Setting setting) { return runSetting(setting).defaultValue; };
  return {static_cast<Scheme>(static_cast<int>(demo(Setting::Scheme))), demo(Setting::TimeStep),
          demo(Setting::Gravity), demo(Setting::GainScale), demo(Setting::DriveTorque)};
}

LabSettings boundedLabSettings(const LabSettings& wanted, const LabSettings& current) {
  const int scheme = static_cast<int>(wanted.scheme);
  // Any scheme outside 0 .. schemeCount-1 keeps the current one.
  return {scheme >= 0 && scheme < schemeCount ? wanted.scheme : current.scheme,
          bounded(wanted.timeStep, current.timeStep, labTimeStepRange),
          bounded(wanted.gravity, current.gravity, labGravityRange),
          bounded(wanted.gainScale, current.gainScale, labGainScaleRange),
          bounded(wanted.driveTorque, current.driveTorque, labDriveTorqueRange)};
}

void labParameters(ModelParameters& parameters, const LabSettings& settings) {
  scaleGains(parameters, demoParameters(), settings.gainScale);
  parameters.gravity = {{0, 0.0 - settings.gravity, 0}};  // +0, not -0, when it is off
  parameters.driveTorque = settings.driveTorque;
}

void applyLabSettings(Crowd& crowd, const LabSettings& settings) {
  ModelParameters parameters;
  labParameters(parameters, settings);
  // The model is rebuilt from fresh parameters on each call, so only the settings, not earlier
  // calls, decide it.
  buildFigureModel(crowd.model, parameters);
  crowd.scheme = settings.scheme;
  crowd.timeStep = settings.timeStep;
}
