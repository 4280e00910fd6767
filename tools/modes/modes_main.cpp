// papercrowd-modes: the small motions of one figure about its equilibrium. Its options and the
// meaning of every output column are in the tool's table below (and its --help).
#include <cstdio>

#include "crowd.h"
#include "figure_modes.h"
#include "joint_names.h"
#include "options.h"
#include "study_options.h"
#include "time_integration.h"

namespace {

// Each enumerator is the position of its option in modesOptions, and the parsed values are read
// back by it, so the two orders must match.
enum ModesOption {
  LimbMode,
  TorsoMode,
  Diagonal,
  TimeStep,
  SchemeName,
  Model,
  Bodies,
  Region,
  Energy
};

// --bodies, --region and --energy each replace the modes' output: one at a time.
constexpr int outputGroup = 1;

// The --diagonal bound crowdRows + crowdColumns - 2 is the largest row + column sum, that of the
// last row and last column counted from 0. The three output options share outputGroup.
const OptionSpec modesOptions[] = {
    limbModeOption,
    torsoModeOption,
    {"--diagonal", ValueKind::Integer, "D", 0, crowdRows + crowdColumns - 2, nullptr, "0", 0, false,
     "the figure's row + column, which picks its drives"},
    timeStepOption,
    schemeOption,
    modelOption,
    {"--bodies", ValueKind::Flag, "", 0, 0, nullptr, nullptr, outputGroup, false,
     "print the equilibrium pose instead of the modes"},
    {"--region", ValueKind::Flag, "", 0, 0, nullptr, nullptr, outputGroup, false,
     "print the scheme's |R(z)| on a grid of z = h lambda instead"},
    {"--energy", ValueKind::Integer, "TICKS", 0, 1e18, nullptr, nullptr, outputGroup, false,
     "print the energy of the figure released from its pose with the torques off instead"},
};

const ToolSpec modesTool = {
    "papercrowd-modes",
    "One figure's equilibrium by Newton's method, the modes of the 26-dimensional linearization\n"
    "there, what one tick of the scheme (two steps of h) does to each and the largest step at\n"
    "which none grows.",
    "'residual R': the largest |rate| left at the equilibrium found; then one line per mode,\n"
    "most negative real part first: 'mode K RE_LAMBDA IM_LAMBDA RE_HLAMBDA IM_HLAMBDA\n"
    "AMPLIFICATION JOINT[ unstable]', with AMPLIFICATION what one tick multiplies the mode by\n"
    "(|R(h lambda)| of the scheme; for a scheme that treats angles and momenta apart, which is\n"
    "no function of h lambda on a mode that couples them, the tick matrix's eigenvalue nearest\n"
    "the mode), JOINT\n"
    "the joint whose angle leads the mode and ' unstable' when AMPLIFICATION exceeds 1; last\n"
    "'largest-stable-step H': the largest step (s) up to which no mode of this figure grows\n"
    "under the scheme (0: none; 0.1, the option's largest: no step it takes is too large).\n"
    "--bodies: 'body K NAME JOINT_X JOINT_Y END_X END_Y', each body's joint and far end in the\n"
    "base frame (y up). --region: 'RE_Z IM_Z AMPLIFICATION', |R(z)| of the scheme on\n"
    "dy/dt = lambda y (for a scheme that treats angles and momenta apart, explicit Euler's), a\n"
    "blank line after each\n"
    "grid row.\n"
    "--energy: 'TICK T V E', kinetic, potential and total energy. Each of these three starts with\n"
    "a header line beginning with '#'.",
    modesOptions, countOf(modesOptions)};

// The figure studied, the workspace whose torques hold its drives, and the scheme.
FigureModel model;
// setDiagonalDrives writes the drives into workspace.torques. The equilibrium search, the
// linearization, the PD gains and the energy run all read them back from there, so the drives must
// be set first.
FigureWorkspace workspace;
// main replaces this default with the chosen scheme before anything uses it.
Scheme scheme = Scheme::Demo;

}  // namespace

static void printModes(double residual, const FigureState& equilibrium, double h) {
  StateMatrix a;
  // The PD gains taken from the same torques travel with A, so figureModes and largestStableStep
  // can treat a scheme that handles angles and momenta apart.
  linearize(model, workspace, a, equilibrium);
  PdGains gains;
  figurePdGains(gains, model, workspace.torques);
  const std::vector<FigureMode> modes = figureModes(a, gains, scheme, h);
  std::printf("residual %.6g\n", residual);
  for (int i = 0; i < static_cast<int>(modes.size()); ++i) {
    const FigureMode& m = modes[i];
    // The two h * lambda columns place each mode on the same z plane that --region prints.
    std::printf("mode %d %.6g %.6g %.6g %.6g %.6g %s%s\n", i, m.lambda.real(), m.lambda.imag(),
                h * m.lambda.real(), h * m.lambda.imag(), m.amplification, jointNames[m.joint],
                m.amplification > 1.0 ? " unstable" : "");
  }
  std::printf("largest-stable-step %.6g\n", largestStableStep(a, gains, scheme));
}

static void printBodies(const FigureState& equilibrium) {
  BodyPlacement placements[jointCount];
  // placeBodies lays out the body placements in joint order, so k, jointNames[k] and placements[k]
  // all refer to the same body.
  placeBodies(model, placements, equilibrium);
  std::printf("# body K NAME JOINT_X JOINT_Y END_X END_Y (base frame, y up)\n");
  for (int k = 0; k < jointCount; ++k) {
    const BodyPlacement& b = placements[k];
    std::printf("body %d %s %.6g %.6g %.6g %.6g\n", k, jointNames[k], b.jointX, b.jointY, b.endX,
                b.endY);
  }
}

// |R(z)| on a grid that covers the left half-plane out to where the light bodies' modes lie.
static void printRegion() {
  std::printf("# RE_Z IM_Z AMPLIFICATION (|R(z)| of one tick, z = h lambda)\n");
  // re runs from -5 + 0.025 * 0 = -5 to -5 + 0.025 * 240 = 1, and im runs from -2.5 to 2.5. That
  // makes 241 rows of 201 points, 48441 lines in all.
  for (int i = 0; i <= 240; ++i) {
    const double re = -5.0 + 0.025 * i;
    for (int j = 0; j <= 200; ++j) {
      const double im = -2.5 + 0.025 * j;
      std::printf("%.6g %.6g %.6g\n", re, im, std::abs(tickFactor(scheme, {re, im})));
    }
    std::putchar('\n');  // a blank line ends each grid row
  }
}

static void printEnergy(const FigureState& equilibrium, long long ticks, double h) {
  std::printf("# TICK T V E (kinetic, potential, total; PD and drive torques off)\n");
  // The figure is released at rest (zero momenta) from its equilibrium pose. Tick 0 is printed
  // before any step, so the first line is the starting energy.
  FigureState p = {}, q = equilibrium;
  for (long long tick = 0; tick <= ticks; ++tick) {
    if (tick > 0) {
      stepWithoutTorques(model, workspace, p, q, scheme, h);
    }
    double kinetic = 0.0, potential = 0.0;
    figureEnergy(model, workspace, kinetic, potential, p, q);
    // The printed E is T + V. With the torques off, a change in E over the ticks shows the
    // scheme's own gain or loss.
    std::printf("%lld %.9g %.9g %.9g\n", tick, kinetic, potential, kinetic + potential);
  }
}

int main(int argc, char** argv) {
  OptionValues options;
  const OptionsOutcome outcome = readOptions(options, modesTool, argc, argv);
  if (outcome != OptionsOutcome::Run) {
    return exitStatus(outcome);
  }
  const double h = options.real[TimeStep];
  scheme = chosenScheme(options.text[SchemeName]);
  ModelParameters parameters;
  if (!readChosenModel(parameters, modesTool.name, options.text[Model])) {
    return 2;
  }

  // --region needs no figure: tickFactor takes only the scheme and z. The model is therefore
  // neither built nor searched for an equilibrium.
  if (options.given[Region]) {
    printRegion();
  } else {
    buildFigureModel(model, parameters);
    // The drives must be in the workspace before findEquilibrium, since the equilibrium depends on
    // them.
    setDiagonalDrives(workspace.torques, model, static_cast<int>(options.integer[LimbMode]),
                      static_cast<int>(options.integer[TorsoMode]),
                      static_cast<int>(options.integer[Diagonal]));
    FigureState start, equilibrium;
    startingPose(start);
    // The residual is found for every output, but only the modes output prints it.
    const double residual = findEquilibrium(model, workspace, equilibrium, start);
    if (options.given[Bodies]) {
      printBodies(equilibrium);
    } else if (options.given[Energy]) {
      printEnergy(equilibrium, options.integer[Energy], h);
    } else {
      printModes(residual, equilibrium, h);
    }
  }

  // A failed flush, for example to a full disk or a closed pipe, gives status 1 even though every
  // printf above has already returned.
  if (std::fflush(stdout) != 0) {
    std::fprintf(stderr, "papercrowd-modes: cannot write the output\n");
    return 1;
  }
  return 0;
}
