#include "start_up.h"

#include <cmath>

#include "camera.h"
#include "crowd.h"

void setUpStartState() {
  // Figures: starting angles and rates, the figure model, every figure's momenta.
  setUpCrowd();

  // Camera on its circle about the vertical axis.
  camera.x = cameraCircleRadius * std::sin(cameraStartAngle);
  camera.y = cameraStartHeight;
  camera.z = cameraCircleRadius * std::cos(cameraStartAngle);
  camera.yaw = cameraStartYaw;
  camera.pitch = 0;
}
