#pragma once

// The page's own main-thread time, on the page's clock (performance.now()), summed over the frames
// it draws: the ticks of each frame (the crowd's step and the page's work after each), the drawing
// (the renderer through the GL layer down to the WebGL calls), and the panel (the page's script
// that shows the state again after a frame, at most some ten times a second: the energy plot, the
// text), which times itself wherever it runs, in a frame or from its timer. Sums since the page
// started, so that a benchmark reads a stretch as the difference of two readings. Three clock
// readings a frame in the loop and two in the panel; nothing is allocated.

struct FrameCost {
  double frames;      // browser frames in which the loop drew
  double panelShown;  // times the panel drew itself again
  double ticksMs;
  double drawingMs;
  double panelMs;
  double totalMs;  // the loop's frames (the parts above and its own bookkeeping) and the panel
};

// One frame of the loop so far (ms), timed lap by lap.
struct FrameTimer {
  double start;
  double last;
  double ticksMs;
  double drawingMs;
};

FrameTimer startFrameTimer();

// Adds the time since the last lap to part, one of timer's.
void lap(FrameTimer& timer, double& part);

// A drawn frame's parts into the sums; its time runs from the start to the last lap.
void addFrame(FrameCost& cost, const FrameTimer& timer);

// The panel ran for ms, and drew itself again if shown.
void addPanelTime(FrameCost& cost, double ms, bool shown);
