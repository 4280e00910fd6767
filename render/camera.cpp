#include "camera.h"

// Eye placed by start-up; looking along -z, level.
Camera camera = {0, 0, 0, cameraStartYaw, 0};
