#pragma once

#include "figure_state.h"
#include "time_integration.h"

// The crowd: 100 figure records seen as a 10 x 10 grid, record = 10 * row + column.
constexpr int crowdRows = 10;
constexpr int crowdColumns = 10;
constexpr int figureCount = crowdRows * crowdColumns;

// Program-wide figure state, all zero at program load. The same index is the same figure.
extern FigureState jointAngles[figureCount];        // rad, relative to the parent body
extern FigureState jointMomenta[figureCount];       // generalized momenta conjugate to the angles
extern FigureState initialJointRates[figureCount];  // rad/s, read once at start-up

// Start-up: starting angles and rates of every record, the figure model (and sine table),
// then every record's momenta from its angles and rates.
void setUpCrowd();

// Every figure's starting angles: the Torso at -1.57, every other joint at 0.
void startingPose(FigureState& angles);

// The start-up state into a crowd's own records: every Torso at -1.57, every other angle 0, and
// the momenta of a crowd at rest there. The figure model must be built.
void startCrowd(FigureState momenta[figureCount], FigureState angles[figureCount]);

struct FigureWorkspace;

// One tick of one figure: its drives from the modes and its grid place, then two steps of h.
// Without a workspace, in programWorkspace.
void stepFigure(FigureWorkspace& workspace, FigureState& momenta, FigureState& angles, int limbMode,
                int torsoMode, int row, int column, double h = timeStep);
void stepFigure(FigureState& momenta, FigureState& angles, int limbMode, int torsoMode, int row,
                int column, double h = timeStep);

// One tick of the whole crowd: every record stepped once, row by row, with the two drive modes
// and two steps of h each, in SIMD lanes (crowd_lanes.h) and on as many threads as
// setCrowdThreads asked for (crowd_threads.h). Without a workspace, the program's crowd in
// programWorkspace.
void stepCrowd(FigureWorkspace& workspace, FigureState momenta[figureCount],
               FigureState angles[figureCount], int limbDriveMode, int torsoDriveMode,
               double h = timeStep);
void stepCrowd(int limbDriveMode, int torsoDriveMode, double h = timeStep);
