#pragma once

// The lab's controls as the page builds them: one row per setting, read by the page from the
// program (views.js, LabControl), so that a setting's name, range and unit are written once.

#include <cstdint>

#include "time_integration.h"

// One setting: a slider and a number field on the page.
struct LabControl {
  const char* name;    // the share link's key and the controls' id (lab-NAME)
  const char* field;   // the LabSettings member it sets, by its name in the page's views
  const char* label;   // the page's words for it
  const char* unit;    // after the value; "" for none
  const char* prefix;  // before the value, for a screen reader; "" for none
  const char* words;   // the plot's words for a change, "%" where the value goes
  double low;          // the range the program holds it in
  double high;
  double demo;              // the demo's value
  double sliderStep;        // the slider's step: a slider may not reach every value in the range
  std::int32_t digits;      // decimals in the number field
  std::int32_t wordDigits;  // decimals in the plot's words
  std::int32_t changeBit;   // its PlotChange bit in a mark (energy_history.h)
  std::int32_t unused;      // keeps the rows free of padding
};

constexpr int labControlCount = 4;

// One scheme as the page's list offers it: its name (time_integration.h) and the page's words.
struct SchemeChoice {
  const char* name;
  const char* label;
};

// The lab's controls and schemes, the demo's values among them.
struct LabControls {
  LabControl controls[labControlCount];
  SchemeChoice schemes[schemeCount];
  std::int32_t controlCount;
  std::int32_t schemeCount;
  std::int32_t schemeChangeBit;  // the scheme's PlotChange bit in a mark
};

// Fills the table from the lab's settings and ranges (lab_settings.h) and the schemes' names.
void describeLabControls(LabControls& table);
