#include "demo_state.h"

FigureModel figureModel;
Crowd crowd;
FigureState initialJointRates[figureCount];
// Eye placed by start-up; looking along -z, level.
Camera camera = {0, 0, 0, cameraStartYaw, 0};
