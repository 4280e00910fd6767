#pragma once

// The page's part of the browser loop (page_loop.cpp): what it keeps beside the crowd.

#include "energy_history.h"
#include "lab_settings.h"

// The lab's settings the crowd steps with (lab_settings.h); the panel changes them.
extern LabSettings labSettings;

// Simulated seconds since the start: each tick adds the two steps it took.
extern double simulatedTime;

// The drives and the lab's settings as the next tick steps with them.
PlotSettings currentPlotSettings();
