#pragma once

#include "crowd_grid.h"
#include "figure_model.h"
#include "figure_state.h"
#include "forward_dynamics.h"
#include "parallel_for.h"
#include "time_integration.h"

// A crowd of figureCount figures and everything its steps read and write: its own model, scheme and
// step, its records, the drive modes its ticks pass to every figure, and a workspace for each range
// of figures stepped at once. Two crowds share nothing but the sine table, so they may be stepped
// on two threads at once. Any of model, scheme and timeStep may be changed between ticks: the next
// tick steps with them. About 80 KB: keep it static or on the heap.
struct Crowd {
  FigureModel model;  // the figure every record is, with its gains
  // A field commented with a run setting's name is that setting (run_settings.h: unit, range,
  // default and meaning).
  Scheme scheme;                          // scheme
  double timeStep;                        // time_step
  FigureState jointAngles[figureCount];   // rad, relative to the parent body
  FigureState jointMomenta[figureCount];  // generalized momenta conjugate to the angles
  int limbDriveMode;                      // limb_mode
  int torsoDriveMode;                     // torso_mode
  int laneWidth;                          // asked of crowdLaneWidth: 0 (the widest) or 1, 2, 4
  int threads;  // most threads a tick runs on: 0 all the pool's, 1 the calling thread alone
  AppliedForce forces[figureCount];  // per record: the force pushing it every tick, if applied
  JointTorques torques;              // as the last figure stepped left them
  FigureWorkspace workspaces[maxPoolThreads];  // one per range of a tick on the pool
};

// Every figure's starting angles: the Torso at -1.57, every other joint at 0.
void startingPose(FigureState& angles);

// Zero joint rates for every record: a crowd at rest.
inline constexpr FigureState ratesAtRest[figureCount] = {};

// The crowd as the demo starts it, on a copy of the given model: every record in the starting pose
// with the momenta of the given joint rates (p = H(q) qdot), the demo's scheme and step, the drive
// modes 0, no force, the torques zero, the widest lanes and all the pool's threads.
void startCrowd(Crowd& crowd, const FigureModel& model, const FigureState rates[figureCount]);

// One tick of the whole crowd: every record stepped once with the crowd's model, drive modes,
// scheme, step and its own force, in its lanes (crowd_lanes.h) and on the pool's threads
// (parallel_for.h). The bits are those of stepFigure on every record in order, at any width and on
// any number of threads. A state that has turned non-finite stays so, in its own figure alone.
void stepCrowd(Crowd& crowd);
