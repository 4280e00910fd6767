#pragma once

// A tap or click on the crowd finds the figure under it: where each figure's torso was drawn in
// the last picture, measured in scene units at that figure's depth, so that a near figure wins
// over a far one behind it.

// Notes where figure `record` is drawn; called as the renderer starts on it, in its base frame.
void noteFigureDrawn(int record);

// The figure drawn nearest to the point (x, y) of the picture (0 to 1 from its top left), within
// a figure's reach of its torso; -1 where none is.
int pickFigure(double x, double y);
