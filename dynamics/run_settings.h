#pragma once

// The settings a run is made with, each written once: its name, unit, range, default and what it
// does. The tools' options, the Python keywords and their defaults, the sweeps' fields and lane
// key, and the page's lab all read this table. The structs that carry the values (Crowd, SweepCell,
// LabSettings) keep named fields; the facts about them are here.

#include <limits>

#include "time_integration.h"

enum class SettingKind {
  Choice,   // one of a list of names (the scheme's): the value is the index into it
  Integer,  // a whole number in [low, high]
  Real,     // a number in [low, high]
};

struct RunSetting {
  const char* name;        // snake_case: Python's keyword and the share link's key; the tools take
                           // it as --kebab-case
  const char* gridName;    // the sweep grid's name for it where that differs, else nullptr
  SettingKind kind;        // how its value is read
  const char* unit;        // "" for a number without one
  double low, high;        // what the tools take (a Choice: 0 .. count - 1)
  double labLow, labHigh;  // what the page's lab spans, a lesson range inside low .. high
  double defaultValue;     // the demo's
  bool inModel;            // a field of the figure's model (ModelParameters), not of the run
  bool eachLane;           // figures stepped side by side in lanes may differ in it; a lane group
                           // shares the model and every other setting
  const char* doc;         // one line on what it does
};

constexpr double unbounded = std::numeric_limits<double>::infinity();

// X(enumerator, the RunSetting's fields in order). The enum Setting and the array runSettings are
// made from this list. Those a lane group shares come in the order the sweeps sort cells by.
#define PAPERCROWD_RUN_SETTINGS(X)                                                                 \
  /* The gains three times the demo's blow the lab's crowd up within seconds. */                   \
  X(GainScale, "gain_scale", nullptr, SettingKind::Real, "", 0, unbounded, 0, 3, 1, false, false,  \
    "every PD stiffness and damping, the Torso's rule too, times this")                            \
  X(Scheme, "scheme", nullptr, SettingKind::Choice, "", 0, schemeCount - 1, 0, schemeCount - 1, 0, \
    false, false, "how a tick (two steps of the time step) advances each figure")                  \
  /* A step of 0.02 s blows the demo's crowd up too: the lab's lesson of a step too large for      \
     its gains and scheme. */                                                                      \
  X(TimeStep, "time_step", nullptr, SettingKind::Real, "s", 1e-6, 0.1, 0.001, 0.02, timeStep,      \
    false, true, "seconds per step, two steps a tick")                                             \
  X(Gravity, "gravity", nullptr, SettingKind::Real, "m/s^2", -unbounded, unbounded, 0, 25,         \
    9.80665, true, false, "gravity's downward acceleration (standard by default), 0 for none")     \
  X(DriveTorque, "drive_torque", nullptr, SettingKind::Real, "N m", -unbounded, unbounded, 0, 300, \
    100, true, false, "the torque of a drive that is on")                                          \
  X(LimbMode, "limb_mode", "limb_drive", SettingKind::Integer, "", 0, 1, 0, 1, 0, false, false,    \
    "limb drives on diagonals 10..18 (0) or 0..9 (1)")                                             \
  X(TorsoMode, "torso_mode", "torso_drive", SettingKind::Integer, "", -1, 1, -1, 1, 0, false,      \
    false, "torso drive turning one way (-1), off (0) or the other way (1)")                       \
  X(Record, "record", nullptr, SettingKind::Integer, "", 0, 99, 0, 99, 0, false, true,             \
    "the figure's place, 10 * row + column, which sets its drives and Torso damping")

#define PAPERCROWD_SETTING_ENUMERATOR(id, ...) id,
enum class Setting : int { PAPERCROWD_RUN_SETTINGS(PAPERCROWD_SETTING_ENUMERATOR) };
#undef PAPERCROWD_SETTING_ENUMERATOR

#define PAPERCROWD_SETTING_ENTRY(id, ...) {__VA_ARGS__},
constexpr RunSetting runSettings[] = {PAPERCROWD_RUN_SETTINGS(PAPERCROWD_SETTING_ENTRY)};
#undef PAPERCROWD_SETTING_ENTRY

constexpr int runSettingCount = static_cast<int>(sizeof(runSettings) / sizeof(runSettings[0]));

// The table's entry of a setting.
constexpr const RunSetting& runSetting(Setting setting) {
  return runSettings[static_cast<int>(setting)];
}

// The name a sweep grid gives the setting.
constexpr const char* gridName(const RunSetting& setting) {
  return setting.gridName != nullptr ? setting.gridName : setting.name;
}
