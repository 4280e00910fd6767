// papercrowd-long-run: steps the whole crowd for many ticks in every combination of the drive
// modes and reports whether the states stay finite and how large they get. Its options and output
// columns are in the tool's table below (and its --help).
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "crowd.h"
#include "options.h"
#include "progress.h"
#include "study_options.h"

namespace {

// Each enumerator is the position of its option in longRunOptions, and the parsed values are read
// back by it, so the two orders must match.
enum LongRunOption { Ticks, TimeStep, SchemeName, Model };

// Even at the 1e18 limit, 6 * ticks = 6e18 still fits in the long long total handed to the
// progress display.
const OptionSpec longRunOptions[] = {
    {"--ticks", ValueKind::Integer, "N", 0, 1e18, nullptr, "100000", 0, false,
     "ticks to step for each of the six drive-mode combinations"},
    timeStepOption,
    schemeOption,
    modelOption,
};

const ToolSpec longRunTool = {
    "papercrowd-long-run",
    "Steps the start-up crowd for many ticks under each combination of the drive modes (limb 0\n"
    "and 1, torso -1, 0 and 1) and tells whether the states stay finite and how large they get.",
    "a header line, then one line per combination: 'limb torso ticks finite max|q| max|p|\n"
    "max|q|(last10%) max|p|(last10%) nonfinite': the drive modes, the ticks stepped, yes when\n"
    "every angle and momentum stayed finite, the largest |joint angle| (rad) and |momentum| of\n"
    "any figure over the whole run and over its last tenth (NaNs left out, inf once one\n"
    "overflowed), and how many of the 100 figures are no longer finite at the end",
    longRunOptions, countOf(longRunOptions)};

// The model and the crowd of each run.
FigureModel model;
Crowd crowd;

// Whether every angle and momentum of the figure is finite.
bool isFiniteFigure(const Crowd& c, int figure) {
  for (int k = 0; k < jointCount; ++k) {
    if (!std::isfinite(c.jointAngles[figure][k]) || !std::isfinite(c.jointMomenta[figure][k])) {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  OptionValues options;
  const OptionsOutcome outcome = readOptions(options, longRunTool, argc, argv);
  if (outcome != OptionsOutcome::Run) {
    return exitStatus(outcome);
  }
  const long long ticks = options.integer[Ticks];
  ModelParameters parameters;
  if (!readChosenModel(parameters, longRunTool.name, options.text[Model])) {
    return 2;
  }

  buildFigureModel(model, parameters);
  setPoolThreads(0);
  // The doubled %% prints a literal percent sign.
  std::printf(
      "limb torso ticks finite max|q| max|p| max|q|(last10%%) max|p|(last10%%) nonfinite\n");
  Progress progress;
  // The total is 6 * ticks because there are 2 limb modes and 3 torso modes.
  startProgress(progress, longRunTool.name, "ticks", 6 * ticks);
  long long done = 0;
  for (int limbMode : {0, 1}) {
    for (int torsoMode : {-1, 0, 1}) {
      // Each combination restarts the crowd from the start pose, so the runs do not affect one
      // another. The modes, scheme and step are set after startCrowd so that they override its
      // settings.
      startCrowd(crowd, model, ratesAtRest);
      crowd.limbDriveMode = limbMode;
      crowd.torsoDriveMode = torsoMode;
      crowd.scheme = chosenScheme(options.text[SchemeName]);
      crowd.timeStep = options.real[TimeStep];
      bool finite = true;
      // Every maximum starts at 0. A NaN never compares greater, so it leaves the maxima
      // unchanged, while an infinity does and then stays the maximum.
      double maxQ = 0.0, maxP = 0.0, lateQ = 0.0, lateP = 0.0;
      for (long long tick = 1; tick <= ticks; ++tick) {
        stepCrowd(crowd);
        // With 100 ticks, late covers ticks 91 to 100. With fewer than 10 ticks, ticks / 10 is 0,
        // late is never true, and the late maxima print as 0.
        const bool late = tick > ticks - ticks / 10;
        for (int i = 0; i < figureCount; ++i) {
          for (int k = 0; k < jointCount; ++k) {
            const double q = std::fabs(crowd.jointAngles[i][k]);
            const double p = std::fabs(crowd.jointMomenta[i][k]);
            // Once any value is not finite, finite stays false for the rest of this combination.
            finite = finite && std::isfinite(q) && std::isfinite(p);
            maxQ = q > maxQ ? q : maxQ;
            maxP = p > maxP ? p : maxP;
            if (late) {
              lateQ = q > lateQ ? q : lateQ;
              lateP = p > lateP ? p : lateP;
            }
          }
        }
        // done counts across all six combinations, matching the 6 * ticks total.
        showProgress(progress, ++done);
      }
      endProgress(progress);
      int nonFinite = 0;
      // This counts the figures that are not finite at the last tick only. A figure can be counted
      // here even though the run-wide maxima skipped its NaNs.
      for (int i = 0; i < figureCount; ++i) nonFinite += !isFiniteFigure(crowd, i);
      std::printf("%d %d %lld %s %.6g %.6g %.6g %.6g %d\n", limbMode, torsoMode, ticks,
                  finite ? "yes" : "NO", maxQ, maxP, lateQ, lateP, nonFinite);
      // Flushing makes each line appear as soon as its combination finishes, even when the output
      // is piped.
      std::fflush(stdout);
    }
  }
  return 0;
}
