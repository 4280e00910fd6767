// The energy of one figure record after N ticks of the start-up crowd with the drives as at start,
// natively, from the dynamics' energy function: what the page's plot must show at that tick.
//
//   papercrowd-energy-at-tick TICKS RECORD    prints "KINETIC POTENTIAL TOTAL" (%.17g, J)

#include <cstdio>
#include <cstdlib>

#include "crowd.h"
#include "figure_energy.h"

static FigureModel model;
static Crowd crowd;
static FigureWorkspace workspace;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: papercrowd-energy-at-tick TICKS RECORD\n");
    return 2;
  }
  const long ticks = std::strtol(argv[1], nullptr, 10);
  const int record = std::atoi(argv[2]);
  if (ticks < 0 || record < 0 || record >= figureCount) {
    std::fprintf(stderr, "papercrowd-energy-at-tick: TICKS must be >= 0, RECORD 0 to 99\n");
    return 2;
  }
  buildFigureModel(model, demoParameters());
  startCrowd(crowd, model, ratesAtRest);
  for (long tick = 0; tick < ticks; ++tick) stepCrowd(crowd);
  double kinetic = 0;
  double potential = 0;
  figureEnergy(model, workspace, kinetic, potential, crowd.jointMomenta[record],
               crowd.jointAngles[record]);
  std::printf("%.17g %.17g %.17g\n", kinetic, potential, kinetic + potential);
  return 0;
}
