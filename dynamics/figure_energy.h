#pragma once

#include "figure_model.h"
#include "figure_state.h"

struct FigureWorkspace;

// The figure's energy, J: kinetic T = p . qdot / 2 (qdot = H(q)^-1 p, evaluated in the workspace)
// and gravitational potential V = -sum m g . c over the bodies' centres of mass, with the
// dynamics' own table trigonometry. T + V is what the PD torques and the drives change; gravity
// alone conserves it.
void figureEnergy(const FigureModel& model, FigureWorkspace& workspace, double& kinetic,
                  double& potential, const FigureState& p, const FigureState& q);
