// The start-up crowd stepped natively through phases of the lab, each with its own model file,
// scheme and step: what the page must show after the same changes at the same ticks.
//
//   papercrowd-lab-trace RECORD [TICKS MODEL SCHEME STEP]...
//
// Starts from the demo's crowd and runs each phase's TICKS ticks with the model file MODEL ("-"
// for the demo's), the scheme and the step. With RECORD 0 to 99 it prints that record after every
// tick, "TICK q_Torso .. q_LeftFoot p_Torso .. p_LeftFoot T V" (%.17g; T and V in J, from the
// dynamics' energy function); with RECORD -1 it prints every record after the last tick as the
// trace does, "TICK RECORD q.. p..".

#include <cstdio>
#include <cstdlib>
#include <string>

#include "crowd.h"
#include "figure_energy.h"
#include "forward_dynamics.h"
#include "model_file.h"

static Crowd crowd;
static FigureWorkspace workspace;

static void printState(const FigureState& q, const FigureState& p) {
  for (int k = 0; k < jointCount; ++k) std::printf(" %.17g", q[k]);
  for (int k = 0; k < jointCount; ++k) std::printf(" %.17g", p[k]);
}

int main(int argc, char** argv) {
  if (argc < 2 || (argc - 2) % 4 != 0) {
    std::fprintf(stderr, "usage: papercrowd-lab-trace RECORD [TICKS MODEL SCHEME STEP]...\n");
    return 2;
  }
  const int record = std::atoi(argv[1]);
  if (record < -1 || record >= figureCount) {
    std::fprintf(stderr, "papercrowd-lab-trace: RECORD must be -1 to 99\n");
    return 2;
  }
  FigureModel model;
  buildFigureModel(model, demoParameters());
  startCrowd(crowd, model, ratesAtRest);
  long tick = 0;
  for (int phase = 2; phase < argc; phase += 4) {
    const long ticks = std::strtol(argv[phase], nullptr, 10);
    ModelParameters parameters = demoParameters();
    std::string error;
    if (std::string(argv[phase + 1]) != "-" && !readModelFile(parameters, error, argv[phase + 1])) {
      std::fprintf(stderr, "papercrowd-lab-trace: %s\n", error.c_str());
      return 2;
    }
    if (ticks < 0 || !findScheme(crowd.scheme, argv[phase + 2])) {
      std::fprintf(stderr, "papercrowd-lab-trace: bad TICKS or SCHEME in phase %d\n", phase / 4);
      return 2;
    }
    buildFigureModel(crowd.model, parameters);
    crowd.timeStep = std::strtod(argv[phase + 3], nullptr);
    for (long i = 0; i < ticks; ++i) {
      stepCrowd(crowd);
      ++tick;
      if (record < 0) continue;
      double kinetic = 0;
      double potential = 0;
      const FigureState& q = crowd.jointAngles[record];
      const FigureState& p = crowd.jointMomenta[record];
      figureEnergy(crowd.model, workspace, kinetic, potential, p, q);
      std::printf("%ld", tick);
      printState(q, p);
      std::printf(" %.17g %.17g\n", kinetic, potential);
    }
  }
  for (int r = 0; record < 0 && r < figureCount; ++r) {
    std::printf("%ld %d", tick, r);
    printState(crowd.jointAngles[r], crowd.jointMomenta[r]);
    std::putchar('\n');
  }
  return 0;
}
