#pragma once

#include <chrono>

// Progress of a long run on standard error, only when standard error is a terminal: redirected
// output stays clean. The line is drawn as the run starts, however short the run, rewritten in
// place at most twice a second, and cleared before any other output and at the end.
struct Progress {
  const char* tool = "";
  const char* unit = "";
  long long total = 0;
  bool shown = false;      // false: stderr is not a terminal, nothing is written
  bool displayed = false;  // the line stands on the terminal now
  std::chrono::steady_clock::time_point last;  // when the line was last drawn
};

// Draws the line at 0 done.
void startProgress(Progress& progress, const char* tool, const char* unit, long long total);

// Cheap enough for every tick: it only writes when half a second has passed since the line was
// last drawn.
void showProgress(Progress& progress, long long done);

// Clears the progress line, if it stands; the next showProgress draws it again on its pace.
void endProgress(Progress& progress);
