#pragma once

#include "camera.h"
#include "crowd.h"
#include "figure_model.h"

// The demo's program-wide state, used on its one thread by start-up and the callbacks: the figure
// model; the crowd, whose records are jointAngles and jointMomenta and whose drive modes,
// limbDriveMode and torsoDriveMode, the keys set; the joint rates start-up reads once; the camera.
extern FigureModel figureModel;
extern Crowd crowd;
extern FigureState initialJointRates[figureCount];
extern Camera camera;
