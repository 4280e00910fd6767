#include "push_spring.h"

#include <algorithm>
#include <cmath>

#include "body_point.h"
#include "figure_drawing.h"
#include "sprite_art.h"

namespace {

// A body's drawn frame: its origin and x axis in the base frame, and its drawn length (scene
// units), posed as the renderer poses its sprite.
struct DrawnFrame {
  double origin[2];
  double axis[2];
  double length;
};

double length(PlanePoint v) { return std::sqrt(double(v.x) * v.x + double(v.y) * v.y); }

// Moves `frame` by `offset` (in its own axes) and turns it by `angle`.
void hang(DrawnFrame& frame, PlanePoint offset, double angle) {
  const double c = frame.axis[0], s = frame.axis[1];
  frame.origin[0] += c * offset.x - s * offset.y;
  frame.origin[1] += s * offset.x + c * offset.y;
  frame.axis[0] = c * std::cos(angle) - s * std::sin(angle);
  frame.axis[1] = s * std::cos(angle) + c * std::sin(angle);
}

void drawnFrame(DrawnFrame& frame, const FigureState& q, int body) {
  frame = {{0, 0}, {1, 0}, 0};
  hang(frame, {0, 0}, q[Torso]);
  // The Torso reaches to where the legs hang; a limb's body to where the next hangs; a hand or
  // foot as far as its picture's art.
  frame.length = limbPlacements[2].root.x;
  for (int i = 0; i < limbCount; ++i) {
    const Limb& limb = limbs[i];
    if (body != limb.upper && body != limb.lower && body != limb.end) continue;
    hang(frame, limbPlacements[i].root, q[limb.upper]);
    frame.length = length(limbPlacements[i].middle);
    if (body == limb.upper) return;
    hang(frame, limbPlacements[i].middle, q[limb.lower]);
    frame.length = length(handOrFootOffset);
    if (body == limb.lower) return;
    hang(frame, handOrFootOffset, q[limb.end]);
    frame.length = spriteArtSizes[limb.end].width / double(pixelsPerUnit);
  }
}

// x = M(q)^-1 b by the dynamics' own recursion: the joint rates of momenta b.
void solveMass(FigureState& x, const FigureModel& model, const FigureState& q,
               const FigureState& b) {
  FigureWorkspace workspace = {};
  FigureState ignored;
  evaluateDerivatives(model, workspace, b, q, ignored, x);
}

}  // namespace

void drawnPoint(double out[2], const FigureState& q, int body, const double point[2]) {
  DrawnFrame frame;
  drawnFrame(frame, q, body);
  const double along = point[0] / bodyLength * frame.length;
  out[0] = frame.origin[0] + frame.axis[0] * along;
  out[1] = frame.origin[1] + frame.axis[1] * along;
}

int grabBody(double point[2], const FigureState& q, const double at[2]) {
  int best = -1;
  double bestDistance = grabReach;
  for (int body = 0; body < jointCount; ++body) {
    DrawnFrame frame;
    drawnFrame(frame, q, body);
    // The nearest point of the body's drawn line, from its joint to its far end.
    const double dx = at[0] - frame.origin[0], dy = at[1] - frame.origin[1];
    const double along = std::clamp(dx * frame.axis[0] + dy * frame.axis[1], 0.0, frame.length);
    const double ax = dx - along * frame.axis[0], ay = dy - along * frame.axis[1];
    const double distance = std::sqrt(ax * ax + ay * ay);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = body;
      point[0] = along / frame.length * bodyLength;
      point[1] = 0;
    }
  }
  return best;
}

void pullForce(double force[2], double velocity[2], const FigureModel& model, const FigureState& q,
               const FigureState& p, int body, const double point[2], const double pull[2]) {
  double jacobian[2][jointCount];
  bodyPointJacobian(jacobian, model, q, body, point);
  // qdot = M^-1 p and M^-1 J^T column by column: A = J M^-1 J^T, v = J qdot.
  FigureState rates;
  solveMass(rates, model, q, p);
  double a[2][2] = {};
  for (int c = 0; c < 2; ++c) {
    FigureState row, column;
    for (int j = 0; j < jointCount; ++j) row[j] = jacobian[c][j];
    solveMass(column, model, q, row);
    for (int r = 0; r < 2; ++r) {
      for (int j = 0; j < jointCount; ++j) a[r][c] += jacobian[r][j] * column[j];
    }
  }
  for (int r = 0; r < 2; ++r) {
    velocity[r] = 0;
    for (int j = 0; j < jointCount; ++j) velocity[r] += jacobian[r][j] * rates[j];
  }
  // The wanted acceleration w = w0^2 pull - 2 w0 v, and the point's effective mass along it,
  // m_eff = 1 / (u^T A u), u = w / |w|: then F = m_eff w accelerates the point by |w| along u.
  // A pull beyond a kilometre pulls as one of a kilometre: w and |w|^2 stay finite.
  const double w0 = pullFrequency;
  const double reach = 1e3;
  const double wanted[2] = {w0 * w0 * std::clamp(pull[0], -reach, reach) - 2 * w0 * velocity[0],
                            w0 * w0 * std::clamp(pull[1], -reach, reach) - 2 * w0 * velocity[1]};
  const double size2 = wanted[0] * wanted[0] + wanted[1] * wanted[1];
  // u^T A u |w|^2; a direction the point cannot move in (the Torso's joint is pinned) has none,
  // and the force along it, which moves nothing, is cut to the bound below.
  const double along = wanted[0] * (a[0][0] * wanted[0] + a[0][1] * wanted[1]) +
                       wanted[1] * (a[1][0] * wanted[0] + a[1][1] * wanted[1]);
  const double massEffective = size2 == 0 ? 0 : size2 / std::max(along, 1e-300);
  force[0] = massEffective * wanted[0];
  force[1] = massEffective * wanted[1];
  const double size = std::sqrt(force[0] * force[0] + force[1] * force[1]);
  if (!(size <= largestPull)) {
    // Not a number (a figure blown up): no force at all.
    const double scale = std::isfinite(size) ? largestPull / size : 0;
    force[0] *= scale;
    force[1] *= scale;
  }
}

void updatePush(PushSpring& spring, const FigureModel& model, const FigureState& q,
                const FigureState& p) {
  AppliedForce& applied = spring.applied;
  applied.applied = false;
  spring.velocity[0] = spring.velocity[1] = 0;
  if (spring.held) {
    double at[2];
    drawnPoint(at, q, spring.body, spring.point);
    DrawnFrame frame;
    drawnFrame(frame, q, spring.body);
    // Scene units to metres at the grabbed body's scale.
    const double metres = bodyLength / frame.length;
    const double pull[2] = {(spring.target[0] - at[0]) * metres,
                            (spring.target[1] - at[1]) * metres};
    applied = {true, spring.body, {spring.point[0], spring.point[1]}, {0, 0}};
    pullForce(applied.force, spring.velocity, model, q, p, spring.body, spring.point, pull);
  } else if (spring.kickLeft > 0) {
    // The Torso turns about its pinned joint: the kick pushes across it at its far end, the way
    // that point moves as the kick begins (at rest, towards the Torso's y), so that it puts
    // energy in.
    const double c = std::cos(q[Torso]), s = std::sin(q[Torso]);
    applied = {true, Torso, {bodyLength, 0}, {-s, c}};
    double ignored[2];
    const double still[2] = {0, 0};
    pullForce(ignored, spring.velocity, model, q, p, Torso, applied.point, still);
    if (spring.kickLeft == kickTicks) {
      spring.kickSign = -s * spring.velocity[0] + c * spring.velocity[1] < 0 ? -1 : 1;
    }
    --spring.kickLeft;
    applied.force[0] *= spring.kickSign * kickForce;
    applied.force[1] *= spring.kickSign * kickForce;
  }
}

double pushPower(const PushSpring& spring) {
  if (!spring.applied.applied) return 0;
  return spring.applied.force[0] * spring.velocity[0] +
         spring.applied.force[1] * spring.velocity[1];
}
