#pragma once

// The page's lab: what a class may change on the running crowd. The figure is the demo's with its
// gains scaled, its gravity and its drives' size set; the scheme and the step are the crowd's.

#include "run_settings.h"
#include "time_integration.h"

struct Crowd;
struct ModelParameters;

struct LabSettings {
  Scheme scheme;
  double timeStep;     // s per step; a tick is two steps
  double gravity;      // m/s^2, downward
  double gainScale;    // every PD stiffness and damping, the Torso's rule too, times this
  double driveTorque;  // N m, the size of every drive that is on
};

// What the sliders span: the settings' lab ranges (run_settings.h).
constexpr double labTimeStepRange[2] = {runSetting(Setting::TimeStep).labLow,
                                        runSetting(Setting::TimeStep).labHigh};
constexpr double labGravityRange[2] = {runSetting(Setting::Gravity).labLow,
                                       runSetting(Setting::Gravity).labHigh};
constexpr double labGainScaleRange[2] = {runSetting(Setting::GainScale).labLow,
                                         runSetting(Setting::GainScale).labHigh};
constexpr double labDriveTorqueRange[2] = {runSetting(Setting::DriveTorque).labLow,
                                           runSetting(Setting::DriveTorque).labHigh};

// The demo's own: its scheme, step, gravity, gains and drives.
LabSettings demoLabSettings();

// The settings with each value brought into its range; a value that is not a number keeps the
// one in `current`.
LabSettings boundedLabSettings(const LabSettings& wanted, const LabSettings& current);

// The figure's parameters under the settings.
void labParameters(ModelParameters& parameters, const LabSettings& settings);

// The crowd steps with the settings from its next tick on.
void applyLabSettings(Crowd& crowd, const LabSettings& settings);
