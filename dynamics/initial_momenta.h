#pragma once

#include "figure_model.h"
#include "figure_state.h"

// p = H(q) qdot: each joint's momentum is the angular momentum about its axis of everything
// the joint carries, on the model's in-plane components with the evaluation's own velocity pass.
void momentaFromRates(const FigureModel& model, FigureState& momenta, const FigureState& angles,
                      const FigureState& rates);
