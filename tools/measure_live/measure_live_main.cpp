// papercrowd-measure-live: frame cost and tick rate of the real demo under Xvfb and Mesa's software
// renderer, measured from inside the running program by the probe preloaded into it
// (live_probe.c): ticks and frames per second, the time of one drawScene (buffer swap included)
// and of one tick, and the heap allocations made during ticks and frames. Its options are in the
// tool's table below (and its --help).

#include <cstdio>
#include <string>

#include "options.h"
#include "probe_reader.h"
#include "progress.h"
#include "x_session.h"

namespace {

enum MeasureOption { Seconds, WarmUp, Callers };

const OptionSpec measureOptions[] = {
    {"--seconds", ValueKind::Real, "N", 0.1, 3600, nullptr, "10", 0, false,
     "length of the measured stretch"},
    {"--warm-up", ValueKind::Real, "N", 0, 600, nullptr, "3", 0, false,
     "seconds run before it, past start-up and the driver's first frames"},
    {"--callers", ValueKind::Flag, "", 0, 0, nullptr, nullptr, 0, false,
     "also tell the program's own allocations from the driver's (slows the frames down)"},
};

const ToolSpec measureTool = {
    "papercrowd-measure-live",
    "Runs the real demo in an Xvfb of its own with a probe preloaded into it, and measures from\n"
    "inside over a stretch of the run: ticks and frames per second, the time of one tick and of\n"
    "one drawScene, and the heap allocations made during ticks and frames.",
    "one figure a line, 'what: value (explanation)': the renderer, the stretch measured, ticks\n"
    "and frames per second, one tick and one drawScene in ms, the program thread's CPU time per\n"
    "frame, their share of the time and the allocations per tick and per frame",
    measureOptions, countOf(measureOptions)};

}  // namespace

// The figures between two readings of the probe, as one table.
static void printFigures(const ProbeReading& a, const ProbeReading& b, const std::string& renderer,
                         bool callers) {
  const double wall = b.seconds - a.seconds;
  const double ticks = double(b.ticks - a.ticks), frames = double(b.frames - a.frames);
  std::printf("renderer:               %s\n", renderer.c_str());
  std::printf("measured:               %.1f s, %.0f ticks, %.0f frames\n", wall, ticks, frames);
  std::printf("ticks per second:       %.0f\n", ticks / wall);
  std::printf("frames per second:      %.1f (one per %.2f ticks)\n", frames / wall, ticks / frames);
  std::printf("one tick:               %.3f ms (100 figure steps, mouse-look step)\n",
              1000 * (b.tickSeconds - a.tickSeconds) / ticks);
  std::printf("one drawScene:          %.2f ms (1344 textured quads and the buffer swap)\n",
              1000 * (b.frameSeconds - a.frameSeconds) / frames);
  const double tickCpu = 1000 * (b.tickCpuSeconds - a.tickCpuSeconds) / frames;
  const double frameCpu = 1000 * (b.frameCpuSeconds - a.frameCpuSeconds) / frames;
  // The thread's own CPU time: the GL driver's work on it counts, its waits for the GL do not.
  std::printf(
      "CPU per frame:          %.2f ms (program thread: %.2f in %.2f ticks, %.2f drawing)\n",
      tickCpu + frameCpu, tickCpu, ticks / frames, frameCpu);
  std::printf("share of the time:      %.0f %% ticks, %.0f %% drawing\n",
              100 * (b.tickSeconds - a.tickSeconds) / wall,
              100 * (b.frameSeconds - a.frameSeconds) / wall);
  std::printf("allocations per tick:   %.2f\n",
              double(b.tickAllocations - a.tickAllocations) / ticks);
  std::printf(
      "allocations per frame:  %.1f (by anyone on the program thread: the GL driver included)\n",
      double(b.frameAllocations - a.frameAllocations) / frames);
  if (callers)
    std::printf(
        "the program's own:      %llu during ticks, %llu during frames\n",
        static_cast<unsigned long long>(b.programTickAllocations - a.programTickAllocations),
        static_cast<unsigned long long>(b.programFrameAllocations - a.programFrameAllocations));
}

int main(int argc, char** argv) {
  OptionValues options;
  const OptionsOutcome outcome = readOptions(options, measureTool, argc, argv);
  if (outcome != OptionsOutcome::Run) return exitStatus(outcome);
  const double seconds = options.real[Seconds], warmUp = options.real[WarmUp];
  const bool callers = options.given[Callers];

  XSession session;
  if (!startXSession(session)) {
    std::fprintf(stderr, "Xvfb did not start (bash scripts/install-deps.sh installs it)\n");
    return 1;
  }
  Probe probe;
  RunningProgram demo;
  ProbeReading first, last;
  bool ok =
      makeProbe(probe, PROBE_PATH) && launchProgram(demo, session, PAPERCROWD_PATH, PAPERCROWD_DIR,
                                                    {}, probeEnvironment(probe, callers));
  // Short sleeps, so that a terminal sees the run go on.
  Progress progress;
  startProgress(progress, measureTool.name, "seconds", static_cast<long long>(warmUp + seconds));
  const long long startMs = nowMs();
  const auto waitUntil = [&](double second) {
    while (nowMs() - startMs < static_cast<long long>(second * 1000)) {
      sleepMs(50);
      showProgress(progress, (nowMs() - startMs) / 1000);
    }
  };
  if (ok) {
    waitUntil(warmUp);
    ok = readProbe(first, demo, probe, 10000);
  }
  if (ok) {
    waitUntil(warmUp + seconds);
    ok = readProbe(last, demo, probe, 10000);
  }
  endProgress(progress);
  const std::string renderer = probeNote(probe, "renderer");
  stopProgram(demo);
  stopXSession(session);
  removeProbe(probe);

  if (!ok || last.ticks <= first.ticks || last.frames <= first.frames) {
    std::fprintf(stderr, "the program made no progress\n");
    return 1;
  }
  printFigures(first, last, renderer, callers);
  return 0;
}
