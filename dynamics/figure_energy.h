#pragma once

#include "figure_state.h"

// The figure's energy, J: kinetic T = p . qdot / 2 (qdot = H(q)^-1 p) and gravitational potential
// V = -sum m g . c over the bodies' centres of mass, with the dynamics' own table trigonometry.
// T + V is what the PD torques and the drives change; gravity alone conserves it. Without a
// workspace, in programWorkspace.
struct FigureWorkspace;
void figureEnergy(FigureWorkspace& workspace, double& kinetic, double& potential,
                  const FigureState& p, const FigureState& q);
void figureEnergy(double& kinetic, double& potential, const FigureState& p, const FigureState& q);
