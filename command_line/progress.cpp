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

void startProgress(Progress& progress, const char* tool, const char* unit, long long total) {
  progress.tool = tool;
  progress.unit = unit;
  progress.total = total;
  progress.shown = stderrIsTerminal();
  progress.last = std::chrono::steady_clock::now();
}

void showProgress(Progress& progress, long long done) {
  if (!progress.shown) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - progress.last < std::chrono::milliseconds(500)) return;
  progress.last = now;
  const double percent = progress.total > 0 ? 100.0 * done / progress.total : 100.0;
  std::fprintf(stderr, "\r%s: %lld of %lld %s (%.0f %%) ", progress.tool, done, progress.total,
               progress.unit, percent);
  std::fflush(stderr);
}

void endProgress(Progress& progress) {
  if (progress.shown) std::fprintf(stderr, "\r\033[K");
}
