#pragma once

#include <chrono>

// Progress of a long run, rewritten in place on standard error about twice a second, and only
// when standard error is a terminal: redirected output stays clean.
struct Progress {
  const char* tool = "";
  const char* unit = "";
  long long total = 0;
  bool shown = false;  // false: stderr is not a terminal, nothing is written
  std::chrono::steady_clock::time_point last;
};

void startProgress(Progress& progress, const char* tool, const char* unit, long long total);

// Cheap enough for every tick: it only writes when half a second has passed.
void showProgress(Progress& progress, long long done);

// Clears the progress line.
void endProgress(Progress& progress);
