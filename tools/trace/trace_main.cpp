// papercrowd-trace: steps the start-up crowd headlessly and prints the figure states. Its options
// and output columns are in the tool's table below (and its --help).
#include <cstdio>

#include "crowd.h"
#include "options.h"
#include "progress.h"
#include "study_options.h"

namespace {

enum TraceOption { Ticks, Every, LimbMode, TorsoMode, TimeStep };

const OptionSpec traceOptions[] = {
    {"--ticks", ValueKind::Integer, "N", 0, 1e18, nullptr, "0", 0, false, "ticks to step"},
    {"--every", ValueKind::Integer, "K", 1, 1e18, nullptr, nullptr, 0, false,
     "also print tick 0 and every K-th tick (default: the last tick only)"},
    limbModeOption,
    torsoModeOption,
    timeStepOption,
};

const ToolSpec traceTool = {
    "papercrowd-trace",
    "Steps the start-up crowd of 100 figures headlessly with constant drive modes and prints\n"
    "their states.",
    "each printed tick is 100 lines 'TICK RECORD q0 .. q12 p0 .. p12': the tick, the record\n"
    "(10 x row + column; the diagonal row + column picks the drives), the 13 joint angles (rad,\n"
    "each relative to its parent body) and the 13 generalized momenta, in JointId order, printed\n"
    "with %.17g so that they read back exactly",
    traceOptions, countOf(traceOptions)};

}  // namespace

static void printTick(long long tick) {
  for (int record = 0; record < figureCount; ++record) {
    std::printf("%lld %d", tick, record);
    for (int k = 0; k < jointCount; ++k) {
      std::printf(" %.17g", jointAngles[record][k]);
    }
    for (int k = 0; k < jointCount; ++k) {
      std::printf(" %.17g", jointMomenta[record][k]);
    }
    std::putchar('\n');
  }
}

int main(int argc, char** argv) {
  OptionValues options;
  const OptionsOutcome outcome = readOptions(options, traceTool, argc, argv);
  if (outcome != OptionsOutcome::Run) {
    return exitStatus(outcome);
  }
  const long long ticks = options.integer[Ticks];
  const long long every = options.integer[Every];
  const int limbMode = static_cast<int>(options.integer[LimbMode]);
  const int torsoMode = static_cast<int>(options.integer[TorsoMode]);
  const double h = options.real[TimeStep];

  setUpCrowd();
  if (every > 0) {
    printTick(0);
  }
  Progress progress;
  startProgress(progress, traceTool.name, "ticks", ticks);
  for (long long tick = 1; tick <= ticks; ++tick) {
    stepCrowd(limbMode, torsoMode, h);
    const bool everyKth = every > 0 && tick % every == 0;
    if (everyKth || tick == ticks) {
      printTick(tick);
    }
    showProgress(progress, tick);
  }
  endProgress(progress);
  if (ticks == 0 && every == 0) {
    printTick(0);
  }

  if (std::fflush(stdout) != 0) {
    std::fprintf(stderr, "papercrowd-trace: cannot write the output\n");
    return 1;
  }
  return 0;
}
