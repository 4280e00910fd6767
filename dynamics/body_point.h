#pragma once

#include "figure_model.h"
#include "figure_state.h"

// Points of the figure's bodies in the base frame (x right, y up, the Torso's joint at the origin),
// their Jacobians, and the generalized forces of a force pushing at one.

// A force held at a point of one body. A zero-initialized one applies nothing.
struct AppliedForce {
  bool applied;     // false: no force; the evaluation adds nothing at all
  int body;         // JointId of the body pushed
  double point[2];  // where, in the body's frame, m
  double force[2];  // (fx, fy), base frame, N
};

// The base-frame position of `point` (body frame) of `body`, and, where jacobian is not null, its
// Jacobian d position / d q: column j is ez x (position - origin_j) for every joint j from the
// Torso out to the body, zero for every other joint. sinQ and cosQ are the joints' table
// trigonometry, as the evaluation takes it.
void bodyPointFrom(double position[2], double (*jacobian)[jointCount], const FigureModel& model,
                   const double sinQ[jointCount], const double cosQ[jointCount], int body,
                   const double point[2]);

// The same at the angles q.
void bodyPoint(double position[2], const FigureModel& model, const FigureState& q, int body,
               const double point[2]);
void bodyPointJacobian(double jacobian[2][jointCount], const FigureModel& model,
                       const FigureState& q, int body, const double point[2]);

// momentumRates += J^T F for the joints from the Torso out to the pushed body, one addition each;
// the other joints' rates are not touched. Only for a force that is applied.
void addPushTorques(FigureState& momentumRates, const FigureModel& model,
                    const double sinQ[jointCount], const double cosQ[jointCount],
                    const AppliedForce& push);
