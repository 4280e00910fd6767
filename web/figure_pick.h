#pragma once

// A tap or click on the crowd finds the figure under it: where each figure's torso was drawn in
// the last picture, measured in scene units at that figure's depth, so that a near figure wins
// over a far one behind it.

#include "sphere_layout.h"

struct GlLayer;

// Where each figure's torso was last drawn, and the projection it was drawn with.
struct FigurePicks {
  struct Drawn {
    double eye[3];  // the torso's middle in eye space; not finite for a figure blown up
    // The figure's base frame in eye space: its origin and its x and y axes (unit, rigid).
    double origin[3];
    double axisX[3];
    double axisY[3];
    bool drawn;
  };
  Drawn figures[maxSpherePositions];
  float projection[16];  // column-major, as the picture was drawn
};

// Notes where figure `record`, its torso at angle `torso`, is drawn; called as the renderer starts
// on it, in its base frame, with the GL layer's matrices as they are then.
void noteFigureDrawn(FigurePicks& picks, const GlLayer& layer, int record, double torso);

// The figure drawn nearest to the point (x, y) of the picture (0 to 1 from its top left), within
// a figure's reach of its torso; -1 where none is.
int pickFigure(const FigurePicks& picks, double x, double y);

// The point of figure `record`'s plane (base frame, scene units) under (x, y) of the picture, into
// `at`; false where the figure was not drawn or the line of sight meets its plane behind the eye
// or not at all.
bool pictureToPlane(double at[2], const FigurePicks& picks, int record, double x, double y);

// Where the point `at` of figure `record`'s plane lies in the picture (0 to 1 from its top left),
// into xy; false where it lies behind the eye.
bool planeToPicture(double xy[2], const FigurePicks& picks, int record, const double at[2]);
