#pragma once

// The lab's controls as the page builds them: one row per setting, read by the page from the
// program (views.js, LabControl). A setting's name, unit, range, demo value and doc come from the
// run settings table (run_settings.h) and the schemes from their table (time_integration.h); only
// the page's own words, slider steps and decimals are written here.

#include <cstdint>

#include "time_integration.h"

// One setting: a slider and a number field on the page.
struct LabControl {
  const char* name;     // the setting's name (run_settings.h): the share link's key, and the
                        // controls' id (lab-NAME)
  const char* oldName;  // its key in links shared before the keys were the settings' names
  const char* field;    // the LabSettings member it sets, by its name in the page's views
  const char* label;    // the page's words for it
  const char* unit;     // the table's, after the value; "" for none
  const char* prefix;   // before the value, for a screen reader; "" for none
  const char* words;    // the plot's words for a change, "%" where the value goes
  const char* doc;      // the table's line on what it does: the control's help
  double low;           // the lab's range (labLow .. labHigh), in which the program holds it
  double high;
  double demo;              // the demo's value
  double sliderStep;        // the slider's step: a slider may not reach every value in the range
  std::int32_t digits;      // decimals in the number field
  std::int32_t wordDigits;  // decimals in the plot's words
  std::int32_t changeBit;   // its PlotChange bit in a mark (energy_history.h)
  std::int32_t unused;      // keeps the rows free of padding
};

constexpr int labControlCount = 4;

// One scheme as the page's list offers it, from the schemes' table.
struct SchemeChoice {
  const char* name;
  const char* doc;
};

// The lab's controls and schemes, the demo's values among them, and the share link's keys of the
// settings that are no slider.
struct LabControls {
  LabControl controls[labControlCount];
  SchemeChoice schemes[schemeCount];
  const char* schemeKey;  // the names of the settings scheme, limb_mode, torso_mode and record
  const char* limbKey;
  const char* torsoKey;
  const char* recordKey;
  std::int32_t controlCount;
  std::int32_t schemeCount;
  std::int32_t schemeChangeBit;  // the scheme's PlotChange bit in a mark
};

// Fills the table from the run settings, the schemes and the page's own words for them.
void describeLabControls(LabControls& table);
