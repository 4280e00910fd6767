#pragma once

// The joint-space mass matrix M(q) of the figure, T = qdot^T M qdot / 2 (lanes/mass_matrix.h
// computes it).

#include "figure_model.h"
#include "figure_state.h"

// M(q) of one figure, kg m^2: symmetric and positive definite, with M(q) qdot = p.
void massMatrix(double m[jointCount][jointCount], const FigureModel& model, const FigureState& q);

// M(q) of the figures first .. end - 1 of angles into m[first] onwards, in groups of `lanes`
// neighbours (a width crowdLaneWidth gave; the figures left over in the narrower groups that fit,
// then one by one), every one with the bits of massMatrix. Returns the widest width a group took.
int massMatricesInLanes(double (*m)[jointCount][jointCount], const FigureModel& model,
                        const FigureState angles[], int lanes, int first, int end);
