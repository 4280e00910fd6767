#pragma once

// Statistics of the window's coloured (not white) pixels, robust to the crowd's motion, and where
// a scene point lands in the 400 x 400 window for a given camera. The window's size, the field of
// view and the camera's start are written here as the viewer sees them, not read from the demo.

#include <cstdint>

#include "x_session.h"

// The cleared background: white, give or take the last bits of a channel.
bool isWhite(const std::uint8_t* rgb);

// Pixels that are not the white background in the box from (x0, y0) to (x1, y1), edges
// included, clipped to the picture.
int colouredIn(const Screenshot& shot, int x0, int y0, int x1, int y1);

// HSV saturation, 0 for grey: how much colour the fog has left.
double saturation(const std::uint8_t* rgb);

struct Footprint {
  int coloured = 0;    // pixels that are not the white background
  double centreX = 0;  // their centroid, in pixels
  double centreY = 0;
  double spread = 0;          // root-mean-square distance from the centroid
  double meanRadius = 0;      // mean distance from the disc's centre (see footprintIn)
  double meanSaturation = 0;  // mean saturation of the coloured pixels
};

// Over the whole window.
Footprint footprint(const Screenshot& shot);

// Over the pixels whose distance from (x, y) lies in [innerRadius, radius); the whole window when
// radius is 0.
Footprint footprintIn(const Screenshot& shot, double x, double y, double radius,
                      double innerRadius = 0);

// The footprints of several frames of the program's window averaged, each taken picturesApart new
// pictures after the one before, so that the average spans as much of the crowd's motion on a
// fast machine as on a slow one; false if a grab failed or no new picture came for timeoutMs.
bool averageFootprint(Footprint& average, const XSession& session, RunningProgram& program,
                      int frames, int picturesApart, int timeoutMs, double x = 0, double y = 0,
                      double radius = 0);

// The camera as the program keeps it: eye position, yaw and pitch in radians; by default where
// the demo starts it, 100 units out on +z, looking back along -z at the sphere's centre.
struct CameraPose {
  double x = 0, y = 0, z = 100;
  double yaw = static_cast<float>(3.14159265358979323846),
         pitch = 0;  // yaw kept in single precision
};

// Pixel column and row of a scene point in the demo's 400 x 400 window, seen through its 60 degree
// field of view, up (0, 1, 0). False when the point lies behind the eye.
bool projectPoint(double& column, double& row, const CameraPose& camera, double x, double y,
                  double z);

// The middle of the window-space outline of a sphere about the origin, axis by axis: halfway
// between the outline's left and right (top and bottom) edges. Off the view axis that lies further
// out than the centre's own projection. False when the sphere is not wholly in front of the eye.
bool sphereOutlineCentre(double& column, double& row, const CameraPose& camera, double radius);
