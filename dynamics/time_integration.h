#pragma once

#include <cstring>
#include <type_traits>
#include <utility>

#include "figure_state.h"

// The schemes that advance a figure's momenta p and angles q by one tick, two steps of h, with
// evaluations of F(p, q) -> (dp, dq). Each is written once, as a template over the state and the
// step: State is FigureState for one figure, or a LaneState for figures side by side, and H is a
// double, or a vector of the lanes' own steps. Every operation is elementwise, so every lane rounds
// as the one-figure step with its own h does. The records are updated in place; intermediate
// states never reach them.
//
// Stability: on dy/dt = lambda y a tick multiplies y by R(z), z = h lambda (time_integration_test
// checks each through the template):
//   demo                 R(z) = 1 + 2z + 1.5z^2 + 0.25z^3
//   heun                 R(z) = (1 + z + z^2/2)^2
//   semi-implicit-euler  R(z) = (1 + z)^2 on the scalar equation, where y lives in p or in q alone
//                        and the scheme is explicit Euler; on a mode that couples p and q it is
//                        not a function of h lambda alone (analysis/figure_modes.h takes the
//                        tick's matrix instead)
//   rk4                  R(z) = (1 + z + z^2/2 + z^3/6 + z^4/24)^2
//   implicit             the joint springs and dampers at the end of each step, the rest at its
//                        start (implicit_pd.h); a function of the split, not of h lambda alone.
//                        On a joint spring alone it is implicit Euler, |R| < 1 at every h > 0.
// On the negative real axis the demo's |R| < 1 only for -2 < z < 0. The light end bodies carry the
// same joint damping as the heavy ones on a small inertia, so at the demo's step their damped modes
// have h lambda below -2: they grow per step instead of decaying, until the nonlinear coupling
// holds them. The crowd never settles at the PD pose; each figure stays bounded in a pose of the
// scheme itself.
//
// The schemes, each written once: X(enumerator, name, evaluations per tick, tick function, modes,
// doc). The name is what the tools, the model file and Python take. `modes` is true where one tick
// multiplies every mode of a linear system by R(h lambda), R what the tick does to dy/dt = lambda y
// (analysis/figure_modes.h runs the tick to get it); false where the scheme treats p and q apart,
// so that only the tick's matrix tells a mode's amplification. The enum, the names, the counts and
// advanceTick are made from this list; a new scheme is one line here and its tick function below.
#define PAPERCROWD_SCHEMES(X)                                                           \
  X(Demo, "demo", 3, demoTick, true, "the demo's three-evaluation predictor-corrector") \
  X(Heun, "heun", 4, heunTick, true, "two whole Heun steps")                            \
  X(SemiImplicitEuler, "semi-implicit-euler", 4, semiImplicitEulerTick, false,          \
    "p then q, each by Euler")                                                          \
  X(Rk4, "rk4", 8, rk4Tick, true, "classic Runge-Kutta")                                \
  X(Implicit, "implicit", 2, implicitPdTick, false,                                     \
    "two steps implicit in the joint springs and dampers")

#define PAPERCROWD_SCHEME_ENUMERATOR(id, ...) id,
enum class Scheme : int { PAPERCROWD_SCHEMES(PAPERCROWD_SCHEME_ENUMERATOR) };
#undef PAPERCROWD_SCHEME_ENUMERATOR

// One line of the list as data.
struct SchemeEntry {
  const char* name;
  int evaluationsPerTick;     // evaluations of F per tick
  bool amplifiedByStability;  // every mode's amplification is |R(h lambda)|
  const char* doc;            // one line on what a tick does
};

#define PAPERCROWD_SCHEME_ENTRY(id, name, evaluations, tick, modes, doc) \
  {name, evaluations, modes, doc},
constexpr SchemeEntry schemeTable[] = {PAPERCROWD_SCHEMES(PAPERCROWD_SCHEME_ENTRY)};
#undef PAPERCROWD_SCHEME_ENTRY

constexpr int schemeCount = static_cast<int>(sizeof(schemeTable) / sizeof(schemeTable[0]));

// The table's entry of a scheme.
constexpr const SchemeEntry& schemeEntry(Scheme scheme) {
  return schemeTable[static_cast<int>(scheme)];
}

// Their names and evaluations per tick in the order of Scheme, read from the table.
#define PAPERCROWD_SCHEME_NAME(id, name, ...) name,
constexpr const char* schemeNames[schemeCount] = {PAPERCROWD_SCHEMES(PAPERCROWD_SCHEME_NAME)};
#undef PAPERCROWD_SCHEME_NAME
#define PAPERCROWD_SCHEME_EVALUATIONS(id, name, evaluations, ...) evaluations,
constexpr int evaluationsPerTick[schemeCount] = {PAPERCROWD_SCHEMES(PAPERCROWD_SCHEME_EVALUATIONS)};
#undef PAPERCROWD_SCHEME_EVALUATIONS

// The scheme of that name; false (scheme untouched) for a name that is none of them.
inline bool findScheme(Scheme& scheme, const char* name) {
  for (int i = 0; i < schemeCount; ++i) {
    if (std::strcmp(schemeNames[i], name) == 0) {
      scheme = static_cast<Scheme>(i);
      return true;
    }
  }
  return false;
}

// The demo's seconds per step; one tick takes two steps. The demo always steps by this with the
// demo scheme; the study tools and Python take another h and scheme.
constexpr double timeStep = 0.0105;

// One step of Heun's method, the explicit trapezoid rule: predict with the slope at the start,
// correct with the mean of that slope and the predicted state's, (dp2, dq2), which is handed back.
template <typename State, typename Derivatives, typename H>
void heunStep(State& p, State& q, State& dp2, State& dq2, Derivatives& evaluate, H h) {
  State dp1, dq1, predictedP, predictedQ;

  evaluate(p, q, dp1, dq1);
  for (int k = 0; k < jointCount; ++k) {
    predictedP[k] = p[k] + h * dp1[k];
    predictedQ[k] = q[k] + h * dq1[k];
  }
  evaluate(predictedP, predictedQ, dp2, dq2);
  for (int k = 0; k < jointCount; ++k) {
    p[k] = p[k] + (dp2[k] + dp1[k]) * h * 0.5;
    q[k] = q[k] + (dq2[k] + dq1[k]) * h * 0.5;
  }
}

// demo: two steps of h with three evaluations. Heun's step, then a second step whose slope
// averages the first step's predicted-state derivatives (dp2, dq2) with the corrected state's.
template <typename State, typename Derivatives, typename H>
void demoTick(State& p, State& q, Derivatives& evaluate, H h) {
  State dp2, dq2, dp3, dq3;
  heunStep(p, q, dp2, dq2, evaluate, h);
  evaluate(p, q, dp3, dq3);
  // Second step from the corrected state; it reuses the predicted state's slope, not the first one.
  for (int k = 0; k < jointCount; ++k) {
    p[k] = p[k] + (dp3[k] + dp2[k]) * h * 0.5;
    q[k] = q[k] + (dq3[k] + dq2[k]) * h * 0.5;
  }
}

// heun: two whole Heun steps, four evaluations.
template <typename State, typename Derivatives, typename H>
void heunTick(State& p, State& q, Derivatives& evaluate, H h) {
  State dp2, dq2;
  heunStep(p, q, dp2, dq2, evaluate, h);
  heunStep(p, q, dp2, dq2, evaluate, h);
}

// One semi-implicit Euler step: p <- p + h pdot(p, q), then q <- q + h qdot(p_new, q). Two
// evaluations, since F gives the new momenta's joint rates only at a state of its own.
template <typename State, typename Derivatives, typename H>
void semiImplicitEulerStep(State& p, State& q, Derivatives& evaluate, H h) {
  State dp, dq;

  evaluate(p, q, dp, dq);
  for (int k = 0; k < jointCount; ++k) {
    p[k] = p[k] + h * dp[k];
  }
  evaluate(p, q, dp, dq);
  for (int k = 0; k < jointCount; ++k) {
    q[k] = q[k] + h * dq[k];
  }
}

// semi-implicit-euler: two steps, four evaluations.
template <typename State, typename Derivatives, typename H>
void semiImplicitEulerTick(State& p, State& q, Derivatives& evaluate, H h) {
  semiImplicitEulerStep(p, q, evaluate, h);
  semiImplicitEulerStep(p, q, evaluate, h);
}

// One step of the classic Runge-Kutta method: slopes k1 at the start, k2 and k3 at half-steps
// along k1 and k2, k4 at a whole step along k3; y <- y + (h/6) (k1 + 2 k2 + 2 k3 + k4), the sum
// taken left to right.
template <typename State, typename Derivatives, typename H>
void rk4Step(State& p, State& q, Derivatives& evaluate, H h) {
  State dp1, dq1, dp2, dq2, dp3, dq3, dp4, dq4, stageP, stageQ;
  const H halfH = 0.5 * h;
  const H sixthH = h / 6.0;

  evaluate(p, q, dp1, dq1);
  for (int k = 0; k < jointCount; ++k) {
    stageP[k] = p[k] + halfH * dp1[k];
    stageQ[k] = q[k] + halfH * dq1[k];
  }
  evaluate(stageP, stageQ, dp2, dq2);
  for (int k = 0; k < jointCount; ++k) {
    stageP[k] = p[k] + halfH * dp2[k];
    stageQ[k] = q[k] + halfH * dq2[k];
  }
  evaluate(stageP, stageQ, dp3, dq3);
  for (int k = 0; k < jointCount; ++k) {
    stageP[k] = p[k] + h * dp3[k];
    stageQ[k] = q[k] + h * dq3[k];
  }
  evaluate(stageP, stageQ, dp4, dq4);
  for (int k = 0; k < jointCount; ++k) {
    p[k] = p[k] + sixthH * (dp1[k] + 2.0 * dp2[k] + 2.0 * dp3[k] + dp4[k]);
    q[k] = q[k] + sixthH * (dq1[k] + 2.0 * dq2[k] + 2.0 * dq3[k] + dq4[k]);
  }
}

// rk4: two steps, eight evaluations.
template <typename State, typename Derivatives, typename H>
void rk4Tick(State& p, State& q, Derivatives& evaluate, H h) {
  rk4Step(p, q, evaluate, h);
  rk4Step(p, q, evaluate, h);
}

// Whether the evaluation can finish a step implicit in the PD torques: a member
// implicitUpdate(p, q, momentumRates, h) that takes the rates its last call left, at (p, q), and
// moves p and q by the step (implicitPdUpdate).
template <typename Derivatives, typename State, typename H, typename = void>
struct HasImplicitUpdate : std::false_type {};
template <typename Derivatives, typename State, typename H>
struct HasImplicitUpdate<Derivatives, State, H,
                         std::void_t<decltype(std::declval<Derivatives&>().implicitUpdate(
                             std::declval<State&>(), std::declval<State&>(),
                             std::declval<const State&>(), std::declval<H>()))>> : std::true_type {
};

// implicit: two steps, each one evaluation at its start and the solve of implicitUpdate. An
// evaluation that knows no PD torques (a plain dy/dt = F) has K = D = 0 in the scheme's terms:
// M qdot' = p + h F is the new momenta, q' = q + h qdot', which is a semi-implicit Euler step.
template <typename State, typename Derivatives, typename H>
void implicitPdTick(State& p, State& q, Derivatives& evaluate, H h) {
  if constexpr (HasImplicitUpdate<Derivatives, State, H>::value) {
    for (int step = 0; step < 2; ++step) {
      State dp, dq;
      evaluate(p, q, dp, dq);
      evaluate.implicitUpdate(p, q, dp, h);
    }
  } else {
    semiImplicitEulerStep(p, q, evaluate, h);
    semiImplicitEulerStep(p, q, evaluate, h);
  }
}

// One tick of the given scheme: a switch over the list, each case that scheme's tick.
#define PAPERCROWD_SCHEME_CASE(id, name, evaluations, tick, ...) \
  case Scheme::id:                                               \
    tick(p, q, evaluate, h);                                     \
    break;
template <typename State, typename Derivatives, typename H>
void advanceTick(Scheme scheme, State& p, State& q, Derivatives evaluate, H h) {
  switch (scheme) { PAPERCROWD_SCHEMES(PAPERCROWD_SCHEME_CASE) }
}
#undef PAPERCROWD_SCHEME_CASE
