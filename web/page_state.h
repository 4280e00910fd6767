#pragma once

// The page's own state beside the crowd, reached from the session (DemoSession::page): the lab's
// settings, the plotted figure's history and its plot, the marked figure, where each figure was
// drawn, the drag's carry and its pull, and the views the page reads (page_views.h).

#include "energy_history.h"
#include "energy_plot.h"
#include "figure_pick.h"
#include "forward_dynamics.h"
#include "lab_controls.h"
#include "lab_settings.h"
#include "page_views.h"
#include "push_spring.h"

struct DemoSession;

struct PageState {
  LabSettings lab;  // what the crowd steps with; the panel changes it
  LabSettings
      labRequest;        // written by the page field by field (NaN leaves a setting), then applied
  double simulatedTime;  // s since the start: each tick adds the two steps it took
  int markedFigure;      // the record drawn tinted orange, or -1 for none
  EnergyHistory history;
  EnergyPlot plot;
  FigureWorkspace energyWorkspace;  // the energy's own evaluations, apart from the crowd's
  FigurePicks picks;
  double dragCarry[2];    // the drag's part of a canvas pixel not yet handed on, x and y
  PushSpring push;        // a drag's pull on a body, or the Push button's kick
  double pushPointer[2];  // the pulling pointer, 0 to 1 of the picture from its top left
  LabControls labControls;
  // Filled when the page asks.
  PanelView panel;
  FigureView figure;
  SampleView sample;
  MarkView mark;
  PlotView plotView;
  PushView pushView;
};

// The page's state of the program's session.
PageState& pageOf(DemoSession& session);

// The drives and the lab's settings as the next tick steps with them.
PlotSettings currentPlotSettings(const DemoSession& session);
