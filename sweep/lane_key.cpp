#include "lane_key.h"

#include <algorithm>

bool operator<(const LaneKey& a, const LaneKey& b) {
  if (a.model != b.model) {
    return a.model < b.model;
  }
  return std::lexicographical_compare(a.shared, a.shared + runSettingCount, b.shared,
                                      b.shared + runSettingCount);
}

// Every setting named, no default: a setting added to the table without a case here is a
// compiler warning, so each of the cell's fields stays tied to its row.
double cellSetting(const SweepCell& cell, Setting setting) {
  switch (setting) {
    case Setting::GainScale:
      return cell.gainScale;
    case Setting::Scheme:
      return static_cast<double>(cell.scheme);
    case Setting::TimeStep:
      return cell.timeStep;
    case Setting::Gravity:
    case Setting::DriveTorque:
      return 0.0;
    case Setting::LimbMode:
      return cell.limbDriveMode;
    case Setting::TorsoMode:
      return cell.torsoDriveMode;
    case Setting::Record:
      return cell.record;
  }
  return 0.0;
}

LaneKey laneKeyOf(const SweepCell& cell, const RunSetting (&settings)[runSettingCount]) {
  LaneKey key{cell.model, {}};
  for (int s = 0; s < runSettingCount; ++s) {
    if (!settings[s].eachLane && !settings[s].inModel) {
      key.shared[s] = cellSetting(cell, static_cast<Setting>(s));
    }
  }
  return key;
}
