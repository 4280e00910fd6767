#pragma once

#include "figure_model.h"
#include "figure_state.h"
#include "time_integration.h"

struct FigureWorkspace;

// One tick of one figure: its drives from the model, the modes and its grid place
// (joint_drives.h) into the workspace's torques, then one tick of the scheme, two steps of h
// (time_integration.h), of its momenta and angles.
void stepFigure(const FigureModel& model, FigureWorkspace& workspace, FigureState& momenta,
                FigureState& angles, int limbMode, int torsoMode, int row, int column,
                Scheme scheme, double h);
