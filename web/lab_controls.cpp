#include "lab_controls.h"

#include "energy_history.h"
#include "lab_settings.h"

void describeLabControls(LabControls& table) {
  const LabSettings demo = demoLabSettings();
  const double* step = labTimeStepRange;
  const double* gravity = labGravityRange;
  const double* gains = labGainScaleRange;
  const double* drive = labDriveTorqueRange;
  // clang-format off
  // name, field, label, unit, prefix, words; range, demo value, slider step; decimals shown and in
  // the plot's words; the mark's bit.
  table.controls[0] = {"step", "timeStep", "Time step (s)", "s", "", "step % s",
                       step[0], step[1], demo.timeStep, 0.0005, 5, 5, timeStepChanged, 0};
  table.controls[1] = {"gravity", "gravity", "Gravity (m/s\u00b2)", "m/s\u00b2", "", "gravity %",
                       gravity[0], gravity[1], demo.gravity, 0.05, 5, 3, gravityChanged, 0};
  table.controls[2] = {"gains", "gainScale", "PD gain scale (\u00d7)", "", "\u00d7 ", "gains \u00d7%",
                       gains[0], gains[1], demo.gainScale, 0.05, 3, 3, gainScaleChanged, 0};
  table.controls[3] = {"drive", "driveTorque", "Drive torque (N m)", "N m", "", "drive % N m",
                       drive[0], drive[1], demo.driveTorque, 5, 2, 2, driveTorqueChanged, 0};
  // clang-format on
  const char* const labels[schemeCount] = {"demo: Heun, then a step that reuses its slope",
                                           "Heun, twice", "semi-implicit Euler",
                                           "Runge\u2013Kutta 4"};
  for (int i = 0; i < schemeCount; ++i) table.schemes[i] = {schemeNames[i], labels[i]};
  table.controlCount = labControlCount;
  table.schemeCount = schemeCount;
  table.schemeChangeBit = schemeChanged;
}
