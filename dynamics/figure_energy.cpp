#include "figure_energy.h"

#include "figure_model.h"
#include "forward_dynamics.h"
#include "sine_table.h"
#include "spatial.h"

void figureEnergy(double& kinetic, double& potential, const FigureState& p, const FigureState& q) {
  figureEnergy(programWorkspace, kinetic, potential, p, q);
}

void figureEnergy(FigureWorkspace& workspace, double& kinetic, double& potential,
                  const FigureState& p, const FigureState& q) {
  FigureState dp, dq;
  evaluateDerivatives(workspace, p, q, dp, dq);
  kinetic = 0.0;
  for (int k = 0; k < jointCount; ++k) {
    kinetic += 0.5 * p[k] * dq[k];
  }
  // V = -sum m g . c over the bodies, with g . c taken in the body's own frame: gravity g_k is
  // rotated into each frame, and g . o_k = g . o_parent + g_parent . r_k for the joint origin r_k
  // in the parent's frame.
  Vector3 bodyGravity[jointCount];
  double gravityDotOrigin[jointCount];
  potential = 0.0;
  for (int k = 0; k < jointCount; ++k) {
    const BodyModel& body = figureModel.bodies[k];
    const bool root = body.parent == noParent;
    const Vector3& parentGravity = root ? figureModel.gravity : bodyGravity[body.parent];
    const double r[3] = {body.jointOffset, body.axialOffset * body.twistSin,
                         -body.axialOffset * body.twistCos};
    gravityDotOrigin[k] = root ? 0.0 : gravityDotOrigin[body.parent];
    for (int i = 0; i < 3; ++i) {
      gravityDotOrigin[k] += parentGravity[i] * r[i];
    }
    rotateToChild(bodyGravity[k], parentGravity, body.twistSin, body.twistCos, tableSin(q[k]),
                  tableCos(q[k]));
    double gravityDotCentre = gravityDotOrigin[k];
    for (int i = 0; i < 3; ++i) {
      gravityDotCentre += bodyGravity[k][i] * body.centreOfMass[i];
    }
    potential -= body.mass * gravityDotCentre;
  }
}
