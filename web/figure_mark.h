#pragma once

// The page marks one figure in the crowd: its quads are drawn tinted orange over the fog, so that
// a class can find the figure the plot follows however far it is. The desktop draws no mark.

// The record index of the marked figure, or -1 for none.
extern int markedFigure;
