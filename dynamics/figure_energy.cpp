#include "figure_energy.h"

#include "forward_dynamics.h"
#include "sine_table.h"

void figureEnergy(const FigureModel& model, FigureWorkspace& workspace, double& kinetic,
                  double& potential, const FigureState& p, const FigureState& q) {
  FigureState dp, dq;
  evaluateDerivatives(model, workspace, p, q, dp, dq);
  kinetic = 0.0;
  for (int k = 0; k < jointCount; ++k) {
    kinetic += 0.5 * p[k] * dq[k];
  }
  // V = -sum m g . c over the bodies, with g . c taken in the body's own frame: gravity g_k is
  // turned into each frame, g_k = Rq g_parent, and g . o_k = g . o_parent + g_parent . r_k for the
  // joint origin r_k = (jointOffset, 0) in the parent's frame. Everything stays in the x-y plane.
  const SineTable& table = *model.sineTable;
  double bodyGravity[jointCount][2];
  double gravityDotOrigin[jointCount];
  potential = 0.0;
  for (int k = 0; k < jointCount; ++k) {
    const BodyModel& body = model.bodies[k];
    const bool root = body.parent == noParent;
    const double g0 = root ? model.gravity[0] : bodyGravity[body.parent][0];
    const double g1 = root ? model.gravity[1] : bodyGravity[body.parent][1];
    gravityDotOrigin[k] = root ? 0.0 : gravityDotOrigin[body.parent] + g0 * body.jointOffset;
    const double s = tableSin(table, q[k]);
    const double c = tableCos(table, q[k]);
    bodyGravity[k][0] = c * g0 + s * g1;
    bodyGravity[k][1] = -s * g0 + c * g1;
    const double gravityDotCentre = gravityDotOrigin[k] + bodyGravity[k][0] * body.centreOfMass[0] +
                                    bodyGravity[k][1] * body.centreOfMass[1];
    potential -= body.mass * gravityDotCentre;
  }
}
