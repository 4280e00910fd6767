#include "lab_controls.h"

#include "energy_history.h"
#include "run_settings.h"

namespace {

// What of a control is the page's own; the rest is the setting's row of the table.
struct PageWords {
  Setting setting;
  const char* oldName;
  const char* field;
  const char* label;
  const char* prefix;
  const char* words;
  double sliderStep;
  std::int32_t digits;
  std::int32_t wordDigits;
  std::int32_t changeBit;
};

// clang-format off
// setting, old key, field, label, prefix, the plot's words; slider step; decimals shown and in the
// plot's words; the mark's bit.
constexpr PageWords pageWords[labControlCount] = {
    {Setting::TimeStep, "step", "timeStep", "Time step (s)", "", "step % s",
     0.0005, 5, 5, timeStepChanged},
    {Setting::Gravity, "gravity", "gravity", "Gravity (m/s\u00b2)", "", "gravity %",
     0.05, 5, 3, gravityChanged},
    {Setting::GainScale, "gains", "gainScale", "PD gain scale (\u00d7)", "\u00d7 ", "gains \u00d7%",
     0.05, 3, 3, gainScaleChanged},
    {Setting::DriveTorque, "drive", "driveTorque", "Drive torque (N m)", "", "drive % N m",
     5, 2, 2, driveTorqueChanged},
};
// clang-format on

}  // namespace

void describeLabControls(LabControls& table) {
  for (int i = 0; i < labControlCount; ++i) {
    const PageWords& own = pageWords[i];
    const RunSetting& setting = runSetting(own.setting);
    // clang-format off
    table.controls[i] = {setting.name, own.oldName, own.field, own.label, setting.unit, own.prefix,
                         own.words, setting.doc, setting.labLow, setting.labHigh,
                         setting.defaultValue, own.sliderStep, own.digits, own.wordDigits,
                         own.changeBit, 0};
    // clang-format on
  }
  for (int i = 0; i < schemeCount; ++i)
    table.schemes[i] = {schemeTable[i].name, schemeTable[i].doc};
  table.schemeKey = runSetting(Setting::Scheme).name;
  table.limbKey = runSetting(Setting::LimbMode).name;
  table.torsoKey = runSetting(Setting::TorsoMode).name;
  table.recordKey = runSetting(Setting::Record).name;
  table.controlCount = labControlCount;
  table.schemeCount = schemeCount;
  table.schemeChangeBit = schemeChanged;
}
