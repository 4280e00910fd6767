// papercrowd-trace: steps the start-up crowd headlessly and prints the figure states. Its options
// and output columns are in the tool's table below (and its --help).
#include <cstdio>
#include <initializer_list>
#include <string>

#include "crowd.h"
#include "joint_names.h"
#include "options.h"
#include "progress.h"
#include "study_options.h"

namespace {

// The enumerators must stay in the order of traceOptions, because each one indexes the option's
// slot in options.integer, given, text and real.
enum TraceOption {
  Ticks,
  Every,
  Record,
  LimbMode,
  TorsoMode,
  TimeStep,
  SchemeName,
  Model,
  PrintModel
};

const OptionSpec traceOptions[] = {
    {"--ticks", ValueKind::Integer, "N", 0, 1e18, nullptr, "0", 0, false, "ticks to step"},
    {"--every", ValueKind::Integer, "K", 1, 1e18, nullptr, nullptr, 0, false,
     "also print tick 0 and every K-th tick (default: the last tick only)"},
    {"--record", ValueKind::Integer, "R", 0, figureCount - 1, nullptr, nullptr, 0, false,
     "print this record only (default: all 100)"},
    limbModeOption,
    torsoModeOption,
    timeStepOption,
    schemeOption,
    modelOption,
    {"--print-model", ValueKind::Flag, "", 0, 0, nullptr, nullptr, 0, false,
     "print the model file of the model instead (the demo's unless --model), and step nothing"},
};

// The name given here heads the progress line and the messages of readChosenModel.
const ToolSpec traceTool = {
    "papercrowd-trace",
    "Steps the start-up crowd of 100 figures headlessly with constant drive modes and prints\n"
    "their states.",
    "a header line starting with '#' names the columns; then each printed tick is 100 lines\n"
    "(one with --record) 'TICK RECORD q_Torso .. q_LeftFoot p_Torso .. p_LeftFoot': the tick,\n"
    "the record (10 x row + column; the diagonal row + column picks the drives), the 13 joint\n"
    "angles (rad, each relative to its parent body) and the 13 generalized momenta, joint by\n"
    "joint in the header's order (Torso, RightUpperArm, RightLowerArm, RightHand, LeftUpperArm\n"
    ".. LeftFoot), printed with %.17g so that they read back exactly. --print-model: the model\n"
    "as a model file (JSON), the start of a file of one's own",
    traceOptions, countOf(traceOptions)};

}  // namespace

// "# tick record q_Torso .. q_LeftFoot p_Torso .. p_LeftFoot": gnuplot and numpy skip it.
static void printHeader() {
  // The header's columns follow the same order as printTick's: tick, record, then every angle,
  // then every momentum.
  std::printf("# tick record");
  for (const char* prefix : {"q_", "p_"}) {
    for (int k = 0; k < jointCount; ++k) std::printf(" %s%s", prefix, jointNames[k]);
  }
  std::putchar('\n');
}

// The crowd the trace steps.
static Crowd crowd;

// The records from first to last of one tick.
static void printTick(long long tick, int first, int last) {
  for (int record = first; record <= last; ++record) {
    std::printf("%lld %d", tick, record);
    for (int k = 0; k < jointCount; ++k) {
      // With 17 significant digits a double prints so that reading it back gives the same value.
      std::printf(" %.17g", crowd.jointAngles[record][k]);
    }
    for (int k = 0; k < jointCount; ++k) {
      std::printf(" %.17g", crowd.jointMomenta[record][k]);
    }
    std::putchar('\n');
  }
}

// The crowd of the given model, stepped and printed as the options ask.
static void stepAndPrint(const ModelParameters& parameters, const OptionValues& options) {
  const long long ticks = options.integer[Ticks];
  const long long every = options.integer[Every];
  // Without --record, first and last cover every figure, 0 to figureCount - 1.
  const bool oneRecord = options.given[Record];
  const int first = oneRecord ? static_cast<int>(options.integer[Record]) : 0;
  const int last = oneRecord ? first : figureCount - 1;

  FigureModel model;
  buildFigureModel(model, parameters);
  // The crowd starts from the model with ratesAtRest. Drive modes, scheme and time step are set
  // just after this, and nothing below changes them during the run.
  startCrowd(crowd, model, ratesAtRest);
  crowd.limbDriveMode = static_cast<int>(options.integer[LimbMode]);
  crowd.torsoDriveMode = static_cast<int>(options.integer[TorsoMode]);
  crowd.scheme = chosenScheme(options.text[SchemeName]);
  crowd.timeStep = options.real[TimeStep];
  setPoolThreads(0);
  printHeader();
  // With --every, the start state is printed as tick 0 before any step.
  if (every > 0) {
    printTick(0, first, last);
  }
  Progress progress;
  // Progress counts up to ticks, with one showProgress after each step.
  startProgress(progress, traceTool.name, "ticks", ticks);
  for (long long tick = 1; tick <= ticks; ++tick) {
    stepCrowd(crowd);
    // For ticks 10 and every 3, the printed ticks are 3, 6, 9 and then 10, the last tick, which is
    // always printed.
    const bool everyKth = every > 0 && tick % every == 0;
    if (everyKth || tick == ticks) {
      endProgress(progress);  // the records start on a clean line
      printTick(tick, first, last);
    }
    showProgress(progress, tick);
  }
  // Ends the progress line once the last step is done.
  endProgress(progress);
  // With no steps and no --every, the loop printed nothing, so the start state stands as the last
  // tick.
  if (ticks == 0 && every == 0) {
    printTick(0, first, last);
  }
}

int main(int argc, char** argv) {
  OptionValues options;
  const OptionsOutcome outcome = readOptions(options, traceTool, argc, argv);
  // Any outcome other than Run, such as help or a bad option, exits with its own status before any
  // model is read.
  if (outcome != OptionsOutcome::Run) {
    return exitStatus(outcome);
  }
  ModelParameters parameters;
  if (!readChosenModel(parameters, traceTool.name, options.text[Model])) {
    // Status 2 is returned when the chosen model cannot be read.
    return 2;
  }
  // --print-model writes the model file and steps nothing.
  if (options.given[PrintModel]) {
    std::string text;
    writeModelJson(text, parameters);
    std::fputs(text.c_str(), stdout);
  } else {
    stepAndPrint(parameters, options);
  }

  // Output is buffered, so a failed write may show only here; it then gives status 1 instead of 0.
  if (std::fflush(stdout) != 0) {
    std::fprintf(stderr, "papercrowd-trace: cannot write the output\n");
    return 1;
  }
  return 0;
}
