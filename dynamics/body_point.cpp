#include "body_point.h"

#include "sine_table.h"

namespace {

// The joints from the Torso out to `body`, outwards; returns how many.
int chainTo(int chain[jointCount], const FigureModel& model, int body) {
  int inward[jointCount];
  int depth = 0;
  for (int k = body; k != noParent; k = model.bodies[k].parent) {
    inward[depth++] = k;
  }
  for (int i = 0; i < depth; ++i) {
    chain[i] = inward[depth - 1 - i];
  }
  return depth;
}

// The base-frame position of the point and of the chain's joint origins.
void chainPoint(double position[2], double origins[jointCount][2], const int chain[], int depth,
                const FigureModel& model, const double sinQ[jointCount],
                const double cosQ[jointCount], const double point[2]) {
  // Outward: joint k sits jointOffset along its parent's x axis, and its body is turned by q_k
  // from the parent: R_k = R_parent Rot(q_k), with (cw, sw) the columns' cosine and sine.
  double cw = 1.0, sw = 0.0, ox = 0.0, oy = 0.0;
  for (int i = 0; i < depth; ++i) {
    const int k = chain[i];
    const double a = model.bodies[k].jointOffset;
    ox += a * cw;
    oy += a * sw;
    origins[i][0] = ox;
    origins[i][1] = oy;
    const double c = cw * cosQ[k] - sw * sinQ[k];
    sw = sw * cosQ[k] + cw * sinQ[k];
    cw = c;
  }
  position[0] = ox + (cw * point[0] - sw * point[1]);
  position[1] = oy + (sw * point[0] + cw * point[1]);
}

void tableTrigonometry(double sinQ[jointCount], double cosQ[jointCount], const FigureModel& model,
                       const FigureState& q) {
  const SineTable& table = *model.sineTable;
  for (int k = 0; k < jointCount; ++k) {
    sinQ[k] = tableSin(table, q[k]);
    cosQ[k] = tableCos(table, q[k]);
  }
}

}  // namespace

void bodyPointFrom(double position[2], double (*jacobian)[jointCount], const FigureModel& model,
                   const double sinQ[jointCount], const double cosQ[jointCount], int body,
                   const double point[2]) {
  int chain[jointCount];
  double origins[jointCount][2];
  const int depth = chainTo(chain, model, body);
  chainPoint(position, origins, chain, depth, model, sinQ, cosQ, point);
  if (jacobian == nullptr) {
    return;
  }
  for (int j = 0; j < jointCount; ++j) {
    jacobian[0][j] = 0.0;
    jacobian[1][j] = 0.0;
  }
  // Turning joint j moves the point about j's origin: d position / d q_j = ez x (position - o_j).
  for (int i = 0; i < depth; ++i) {
    jacobian[0][chain[i]] = -(position[1] - origins[i][1]);
    jacobian[1][chain[i]] = position[0] - origins[i][0];
  }
}

void bodyPoint(double position[2], const FigureModel& model, const FigureState& q, int body,
               const double point[2]) {
  double sinQ[jointCount], cosQ[jointCount];
  tableTrigonometry(sinQ, cosQ, model, q);
  bodyPointFrom(position, nullptr, model, sinQ, cosQ, body, point);
}

void bodyPointJacobian(double jacobian[2][jointCount], const FigureModel& model,
                       const FigureState& q, int body, const double point[2]) {
  double sinQ[jointCount], cosQ[jointCount], position[2];
  tableTrigonometry(sinQ, cosQ, model, q);
  bodyPointFrom(position, jacobian, model, sinQ, cosQ, body, point);
}

void addPushTorques(FigureState& momentumRates, const FigureModel& model,
                    const double sinQ[jointCount], const double cosQ[jointCount],
                    const AppliedForce& push) {
  int chain[jointCount];
  double origins[jointCount][2], position[2];
  const int depth = chainTo(chain, model, push.body);
  chainPoint(position, origins, chain, depth, model, sinQ, cosQ, push.point);
  // The push's virtual work F . dx = (J^T F) . dq: joint j gains (position - o_j) x F.
  for (int i = 0; i < depth; ++i) {
    const double rx = position[0] - origins[i][0];
    const double ry = position[1] - origins[i][1];
    const int j = chain[i];
    momentumRates[j] = momentumRates[j] + (rx * push.force[1] - ry * push.force[0]);
  }
}
