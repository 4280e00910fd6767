#pragma once

#include "figure_model.h"
#include "figure_state.h"
#include "time_integration.h"

struct FigureWorkspace;

// Hamilton's equations of one figure with the workspace's drives and push, as a scheme evaluates
// them; implicitUpdate finishes a step implicit in the PD torques from what the last call left in
// the workspace (its bodies' trigonometry for M(q), its PD torques).
struct FigureEvaluation {
  const FigureModel& model;
  FigureWorkspace& workspace;

  void operator()(const FigureState& p, const FigureState& q, FigureState& momentumRates,
                  FigureState& jointRates);
  void implicitUpdate(FigureState& p, FigureState& q, const FigureState& momentumRates, double h);
};

// One tick of one figure: its drives from the model, the modes and its grid place
// (joint_drives.h) into the workspace's torques, then one tick of the scheme, two steps of h
// (time_integration.h), of its momenta and angles.
void stepFigure(const FigureModel& model, FigureWorkspace& workspace, FigureState& momenta,
                FigureState& angles, int limbMode, int torsoMode, int row, int column,
                Scheme scheme, double h);
