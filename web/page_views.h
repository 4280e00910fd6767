#pragma once

// The structs the page reads, and the one it writes, by field name (view_layout.h): the panel's
// state, a figure's state, a sample of the plotted figure, a mark of the plot, the plot's axes
// and columns; the camera, the lab's settings, the lab's controls and the page's time as the
// program keeps them. Each export in panel_exports.cpp that fills one returns its address.

#include <cstdint>

#include "energy_plot.h"
#include "joint_id.h"
#include "view_layout.h"

// What the panel shows after a frame, a key or an action.
struct PanelView {
  double tick;                  // ticks since the start
  double secondsPerTick;        // simulated s a tick: two steps
  std::int32_t paused;          // 1 paused
  std::int32_t limbMode;        // 0 or 1
  std::int32_t torsoMode;       // -1, 0 or 1
  std::int32_t mouseLook;       // 1 on
  std::int32_t ended;           // 1 once the program has ended (F4)
  std::int32_t contextLost;     // 1 while the browser holds the graphics back
  std::int32_t figuresBlownUp;  // figures whose state holds a value that is not finite
  std::int32_t energyRecord;    // the plotted record
  std::int32_t energyCount;     // samples the history holds
  std::int32_t markCount;       // changes the plot marks
  std::int32_t markedFigure;    // the record marked in the crowd, or -1
  std::int32_t historyLength;   // the most ticks the history holds
};

// The drag's spring as the page draws it: from the grabbed point to the pointer.
struct PushView {
  double fromX;         // the grabbed point in the picture, 0 to 1 from its left
  double fromY;         // and from its top
  double work;          // J the pushes have put into the plotted figure since its plot began
  std::int32_t held;    // 1 while a drag holds a body (and fromX, fromY are where it is drawn)
  std::int32_t record;  // the figure the next tick pushes (its crowd force), or -1 for none
};

// One figure record's state.
struct FigureView {
  double angles[jointCount];   // rad
  double momenta[jointCount];  // generalized momenta
};

// The plotted record at one tick, as the download's columns: tick, time (s), the angles, the
// momenta, kinetic and potential energy (J).
struct SampleView {
  double tick;
  double time;
  double angles[jointCount];
  double momenta[jointCount];
  double kinetic;
  double potential;
};

// A change the plot marks: from its tick on the drives and the lab's settings were these.
struct MarkView {
  double tick;
  double timeStep;
  double gravity;
  double gainScale;
  double driveTorque;
  std::int32_t limbMode;
  std::int32_t torsoMode;
  std::int32_t scheme;
  std::int32_t changed;        // PlotChange bits (energy_history.h)
  std::int32_t drivesChanged;  // 1 where the limb or the torso drive switched
  std::int32_t labChanged;     // 1 where a lab setting changed
};

// The plot as last laid out: its y axis (J; low > high while empty), its window of ticks, and
// per series (kinetic, potential, total) the byte address of its columns' lowest and highest
// values (`columns` doubles each; NaN where a column holds no tick).
struct PlotView {
  double rangeLow;
  double rangeHigh;
  double firstTick;
  double windowTicks;
  std::int32_t columns;
  std::int32_t lowest[energySeriesCount];
  std::int32_t highest[energySeriesCount];
  std::int32_t seriesCount;
};

// Every struct the page reads or writes by name; the page asks for it once at start-up.
struct ViewLayouts {
  const ViewLayout* views;
  std::int32_t count;
};
const ViewLayouts& viewLayouts();
