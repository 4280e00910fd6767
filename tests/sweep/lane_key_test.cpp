// The sweep's lane key read from the run settings table: a setting the table lets lanes differ in
// never splits a group, every other one does, and flipping a row's flag changes the grouping.
#include "lane_key.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

bool sameKey(const SweepCell& a, const SweepCell& b, const RunSetting (&table)[runSettingCount]) {
  const LaneKey ka = laneKeyOf(a, table), kb = laneKeyOf(b, table);
  return !(ka < kb) && !(kb < ka);
}

const SweepCell base{0, 1.0, Scheme::SemiImplicitEuler, 0.001, 0, 0, 0};

// One cell field changed per setting that is a field of the cell.
struct FieldChange {
  Setting setting;
  std::function<void(SweepCell&)> change;
};

const FieldChange fieldChanges[] = {
    {Setting::GainScale, [](SweepCell& c) { c.gainScale = 2.0; }},
    {Setting::Scheme, [](SweepCell& c) { c.scheme = Scheme::Rk4; }},
    {Setting::TimeStep, [](SweepCell& c) { c.timeStep = 0.002; }},
    {Setting::LimbMode, [](SweepCell& c) { c.limbDriveMode = 1; }},
    {Setting::TorsoMode, [](SweepCell& c) { c.torsoDriveMode = -1; }},
    {Setting::Record, [](SweepCell& c) { c.record = 37; }},
};

TEST(LaneKey, EveryCellFieldIsTiedToItsSetting) {
  int cellSettings = 0;
  for (const RunSetting& setting : runSettings) cellSettings += setting.inModel ? 0 : 1;
  EXPECT_EQ(static_cast<int>(std::size(fieldChanges)), cellSettings);

  RunSetting allShared[runSettingCount], allEachLane[runSettingCount];
  std::copy(std::begin(runSettings), std::end(runSettings), allShared);
  std::copy(std::begin(runSettings), std::end(runSettings), allEachLane);
  for (int s = 0; s < runSettingCount; ++s) {
    allShared[s].eachLane = false;
    allEachLane[s].eachLane = true;
  }
  for (const FieldChange& field : fieldChanges) {
    SCOPED_TRACE(runSetting(field.setting).name);
    SweepCell other = base;
    field.change(other);
    EXPECT_EQ(sameKey(base, other, runSettings), runSetting(field.setting).eachLane);
    EXPECT_FALSE(sameKey(base, other, allShared));
    EXPECT_TRUE(sameKey(base, other, allEachLane));
  }
}

TEST(LaneKey, FlippingARowsFlagChangesTheGrouping) {
  ASSERT_TRUE(runSetting(Setting::Record).eachLane);
  ASSERT_FALSE(runSetting(Setting::Scheme).eachLane);
  RunSetting table[runSettingCount];
  std::copy(std::begin(runSettings), std::end(runSettings), table);
  table[static_cast<int>(Setting::Record)].eachLane = false;
  table[static_cast<int>(Setting::Scheme)].eachLane = true;

  SweepCell otherRecord = base, otherScheme = base;
  otherRecord.record = 12;
  otherScheme.scheme = Scheme::Rk4;
  EXPECT_TRUE(sameKey(base, otherRecord, runSettings));
  EXPECT_FALSE(sameKey(base, otherRecord, table));
  EXPECT_FALSE(sameKey(base, otherScheme, runSettings));
  EXPECT_TRUE(sameKey(base, otherScheme, table));
}

TEST(LaneKey, TheModelAlwaysSplitsAndOrdersFirst) {
  SweepCell otherModel = base;
  otherModel.model = 1;
  EXPECT_FALSE(sameKey(base, otherModel, runSettings));
  // A later model with a smaller gain still runs after: the model is compared first.
  otherModel.gainScale = 0.5;
  EXPECT_TRUE(laneKeyOf(base, runSettings) < laneKeyOf(otherModel, runSettings));
}

}  // namespace
