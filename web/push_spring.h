#pragma once

// A drag on a figure's body pulls it: a spring from the grabbed point to the pointer, critically
// damped for the point's own inertia, its force bounded; and the Push button's kick on the Torso.
// GL-free: the pointer comes as a point of the figure's drawn plane (scene units, base frame),
// where figure_pick.cpp maps it, and the drawn figure (figure_drawing.h) is matched to the
// simulated one body by body, each drawn length standing for the body's simulated length.

#include "figure_model.h"
#include "figure_state.h"
#include "forward_dynamics.h"

// The spring's own angular frequency, rad/s: the grabbed point follows the pointer in about
// 1 / pullFrequency = 0.1 s, and at the lab's largest step (0.02 s) pullFrequency * dt = 0.2, well
// inside what every scheme steps stably.
constexpr double pullFrequency = 10;
// The most a pull may push, N: a third of a figure's weight (about 12 kg at 9.81 m/s^2). On the
// lightest body (0.2 kg, 0.066 kg m^2 about its joint) its torque of 40 N m at 1 m is a few times
// the drives' (the largest gain is 60 N m/rad), so a pull bends a figure visibly, yet a pointer
// flung off the screen cannot feed in more than 40 N at the point's speed.
constexpr double largestPull = 40;
// How near a body's drawn line the pointer must come to grab it, scene units: about half a
// sprite's width, so that a drag beside a figure still turns the view.
constexpr double grabReach = 0.6;

// The Push button's kick: this force across the Torso, at its far end, for kickTicks ticks: 40 N m
// about its joint, the way it turns.
constexpr double kickForce = 40;
constexpr int kickTicks = 30;

// What a drag holds, and the force it pushes with from the next tick on.
struct PushSpring {
  bool held;             // a drag holds a body
  int record;            // the figure held, 0 to 95
  int body;              // JointId of the body held
  double point[2];       // the grabbed point, body frame, m
  double target[2];      // the pointer in the figure's drawn plane, base frame, scene units
  int kickLeft;          // ticks left of the Push button's kick, on the plotted figure
  int kickSign;          // +1: the kick pushes towards the Torso's y axis; -1 away
  AppliedForce applied;  // what the next tick pushes with (the crowd's force of its record)
  double velocity[2];    // the pushed point's velocity as the force was set, base frame, m/s
};

// The drawn position (base frame, scene units) of `point` (body frame, m) of `body`.
void drawnPoint(double out[2], const FigureState& q, int body, const double point[2]);

// The body whose drawn line passes within grabReach of `at` (base frame, scene units), the
// nearest, and the point of it there into `point` (body frame, m, on its axis); -1 where none.
int grabBody(double point[2], const FigureState& q, const double at[2]);

// The spring's force on `point` of `body` pulled by `pull` (m, base frame), into force (N), and
// the point's velocity v = J qdot into velocity (m/s): F = m_eff (w^2 pull - 2 w v), w the
// pullFrequency, m_eff = 1 / (u^T J M^-1 J^T u) the point's effective mass along that wanted
// acceleration (direction u); then |F| cut to largestPull. That is k = m_eff w^2 and
// c = 2 sqrt(k m_eff): critically damped along the pull. A scalar m_eff rather than the 2x2
// Lambda = (J M^-1 J^T)^-1 keeps the force along the wanted acceleration, about along the drawn
// line; Lambda is unbounded in a direction the point cannot move (the Torso's far end, on its
// pinned joint, moves only across the Torso), and its huge force there would use up the bound.
void pullForce(double force[2], double velocity[2], const FigureModel& model, const FigureState& q,
               const FigureState& p, int body, const double point[2], const double pull[2]);

// The force of the next tick from the held spring, or else from the kick, into spring.applied, for
// the crowd's record spring.record, q and p its state; nothing applied when the spring is let go
// and no kick is left. Counts the kick down.
void updatePush(PushSpring& spring, const FigureModel& model, const FigureState& q,
                const FigureState& p);

// The power the applied force puts into its figure, W: F . v of the pushed point.
double pushPower(const PushSpring& spring);
