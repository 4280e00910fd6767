/*
 * Draws a one-line progress counter on standard error only when it is a terminal, rewriting it in
 * place with a carriage return at most every half second and erasing it with an ANSI
 * clear-to-end-of-line.
 */
#include "progress.h"

#include <cstdio>

#ifdef _WIN32
#include <io.h>
static bool stderrIsTerminal() { return _isatty(_fileno(stderr)) != 0; }
#elif defined(__EMSCRIPTEN__)
#include <emscripten.h>
// Emscripten's own isatty calls every standard stream a terminal; node knows what fd 2 really is.
static bool stderrIsTerminal() {
  return EM_ASM_INT({ return typeof process == 'object' && require('tty').isatty(2) ? 1 : 0; }) !=
         0;
}
#else
#include <unistd.h>
static bool stderrIsTerminal() { return isatty(STDERR_FILENO) != 0; }
#endif

// "\rtool: done of total unit (percent %) ", over whatever the line held.
static void drawProgress(Progress& progress, long long done) {
  // A total of zero or less shows 100 %, so nothing divides by zero.
  const double percent = progress.total > 0 ? 100.0 * done / progress.total : 100.0;
  std::fprintf(stderr, "\r%s: %lld of %lld %s (%.0f %%) ", progress.tool, done, progress.total,
               progress.unit, percent);
  std::fflush(stderr);
  progress.displayed = true;
  progress.last = std::chrono::steady_clock::now();
}

void startProgress(Progress& progress, const char* tool, const char* unit, long long total) {
  progress.tool = tool;
  progress.unit = unit;
  progress.total = total;
  // Decided once per run: with shown false, every later showProgress returns at once and nothing
  // is drawn.
  progress.shown = stderrIsTerminal();
  progress.displayed = false;
  if (progress.shown) drawProgress(progress, 0);
}

void showProgress(Progress& progress, long long done) {
  if (!progress.shown) return;
  // last is set by every draw, the starting one included, so ticks within 500 ms of the start
  // write nothing.
  if (std::chrono::steady_clock::now() - progress.last < std::chrono::milliseconds(500)) return;
  drawProgress(progress, done);
}

void endProgress(Progress& progress) {
  if (!progress.displayed) return;
  // Carriage return then erase-to-end-of-line leaves the cursor at column 0 for the output that
  // follows.
  std::fprintf(stderr, "\r\033[K");
  std::fflush(stderr);
  progress.displayed = false;
}
