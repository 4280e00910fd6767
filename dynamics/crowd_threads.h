#pragma once

#include "figure_state.h"

struct FigureWorkspace;

// The crowd step spread over the machine's cores by a small pool of threads that live as long as
// the program. Each thread steps its own run of neighbouring figures in a workspace of its own;
// the figures do not interact, so the bits are those of one thread. The study tools and the Python
// module use it; the demo steps on its own thread.

// How many threads step a crowd from now on: 0 for one per core that this process may run on
// (taskset -c 0 gives one), 1 for the calling thread alone
// (the default), at most maxCrowdThreads. Starts or stops the pool's threads; call it between
// ticks. Returns the count chosen: 1 where this build has no threads (the browser, Windows).
constexpr int maxCrowdThreads = 16;
int setCrowdThreads(int count);
int crowdThreads();

// One tick of a whole crowd on the pool: the calling thread steps the first run of figures, the
// pool's threads the others. A second crowd stepped while the pool is busy steps on its own thread
// alone. The workspace's torques end as the one-thread step leaves them.
void stepCrowdOnThreads(FigureWorkspace& workspace, FigureState momenta[], FigureState angles[],
                        int limbMode, int torsoMode, double h);
