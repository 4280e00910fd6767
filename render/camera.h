#pragma once

#include <cmath>

#include "figure_drawing.h"

// The one viewer. Eye position in scene units; angles in radians, single precision.
// View direction d = (sin yaw cos pitch, -sin pitch, cos yaw cos pitch); positive pitch looks down.
struct Camera {
  double x;
  double y;
  double z;
  float yaw;
  float pitch;
};

// Start-up puts the eye on a circle about the vertical axis: its radius, the angle on it (rad) and
// the height. With the program-load yaw of pi it then looks at the sphere's centre.
constexpr double cameraCircleRadius = 100;
constexpr double cameraStartAngle = 0;
constexpr double cameraStartHeight = 0;
// The yaw the camera has at program load: pi, as 180 degrees in radians rounded to single
// precision.
constexpr float cameraStartYaw = static_cast<float>(180 / degreesPerRadian);

// Where start-up puts the camera: on its circle, level, looking at the sphere's centre.
inline Camera startCamera() {
  return {cameraCircleRadius * std::sin(cameraStartAngle), cameraStartHeight,
          cameraCircleRadius * std::cos(cameraStartAngle), cameraStartYaw, 0};
}

// The perspective: vertical field of view (degrees), near and far planes (scene units).
constexpr double fieldOfViewDegrees = 60;
constexpr double nearPlane = 0.1;
constexpr double farPlane = 200;
