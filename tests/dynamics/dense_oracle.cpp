/*
 * Dense reference computations for the dynamics tests, built straight from the definitions. 3 x 3
 * joint rotations and skew matrices feed 6 x 6 motion transforms and rigid-body inertias, which
 * jointSpaceInertia composes into per-body Jacobians and sums as J^T M J. solveDense inverts that
 * matrix against momenta, giving joint rates (table trigonometry) or kinetic energy (library
 * trigonometry), while oracleWorldPoses chains rotations and origins down the tree for body points
 * and gravity potential. The Jacobian and pose loops read each parent's result before the child's,
 * so every parent must have a smaller index than its children. Static accessors build the demo and
 * lab models once each, and twistModel moves a general model off the plane.
 */
#include "dense_oracle.h"

#include <cmath>
#include <utility>

#include "sine_table.h"

// Rq turns about z by the joint angle and Tw about x by the twist, multiplied by a plain triple
// loop; with twist 0 (sin 0, cos 1) Tw is the identity and E is just Rq.
void denseRotation(Matrix3& e, double twistSin, double twistCos, double sinQ, double cosQ) {
  const Matrix3 rq = {{cosQ, sinQ, 0.0}, {-sinQ, cosQ, 0.0}, {0.0, 0.0, 1.0}};
  const Matrix3 tw = {{1.0, 0.0, 0.0}, {0.0, twistCos, twistSin}, {0.0, -twistSin, twistCos}};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      e[i][j] = 0.0;
      for (int k = 0; k < 3; ++k) {
        e[i][j] += rq[i][k] * tw[k][j];
      }
    }
  }
}

// Fills the skew matrix with c v = r x v; for example the first row gives r1 v2 - r2 v1, the x
// component of the cross product.
static void crossMatrix(Matrix3& c, const double r[3]) {
  c[0][0] = 0.0;
  c[0][1] = -r[2];
  c[0][2] = r[1];
  c[1][0] = r[2];
  c[1][1] = 0.0;
  c[1][2] = -r[0];
  c[2][0] = -r[1];
  c[2][1] = r[0];
  c[2][2] = 0.0;
}

// Spatial vectors here are ordered linear first, angular last, so the lower-left block is zero and
// the coupling -E [r]x sits upper right; with b = 0, r reduces to (a, 0, 0), a pure offset along
// the parent's x axis.
void denseMotionTransform(Matrix6& x, double a, double b, double twistSin, double twistCos,
                          double sinQ, double cosQ) {
  Matrix3 e;
  denseRotation(e, twistSin, twistCos, sinQ, cosQ);
  const double r[3] = {a, b * twistSin, -b * twistCos};
  Matrix3 rx;
  crossMatrix(rx, r);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      double erx = 0.0;
      for (int k = 0; k < 3; ++k) {
        erx += e[i][k] * rx[k][j];
      }
      x[i][j] = e[i][j];
      x[i][j + 3] = -erx;
      x[i + 3][j] = 0.0;
      x[i + 3][j + 3] = e[i][j];
    }
  }
}

// jm unpacks the six stored inertia entries in the order xx, xy, xz, yy, yz, zz into a symmetric
// matrix; the off-diagonal blocks are transposes of each other because [cm]x is skew.
void denseRigidInertia(Matrix6& m, double mass, const Vector3& cm, const RotationalInertia& j) {
  const double c[3] = {cm[0], cm[1], cm[2]};
  Matrix3 cx;
  crossMatrix(cx, c);
  const Matrix3 jm = {{j[0], j[1], j[2]}, {j[1], j[3], j[4]}, {j[2], j[4], j[5]}};
  for (int r = 0; r < 3; ++r) {
    for (int s = 0; s < 3; ++s) {
      m[r][s] = r == s ? mass : 0.0;
      m[r][s + 3] = -mass * cx[r][s];
      m[r + 3][s] = mass * cx[r][s];
      m[r + 3][s + 3] = jm[r][s];
    }
  }
}

// Reads all 36 entries through inertiaIndex, so the stored layout is checked entry by entry.
void denseFromStored(Matrix6& m, const SpatialInertia& stored) {
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) {
      m[i][j] = stored[inertiaIndex(i, j)];
    }
  }
}

// y is zeroed before x is read, so y must not be the same array as x.
void multiply6(double y[6], const Matrix6& a, const double x[6]) {
  for (int i = 0; i < 6; ++i) {
    y[i] = 0.0;
    for (int j = 0; j < 6; ++j) {
      y[i] += a[i][j] * x[j];
    }
  }
}

// Jacobians are built first for all bodies, then each body's inertia is sandwiched between its own
// Jacobian columns and added into h.
void jointSpaceInertia(double h[jointCount][jointCount], const GeneralModel& model,
                       const double sinQ[jointCount], const double cosQ[jointCount]) {
  // jacobian[k][i][j]: component i of body k's velocity per unit rate of joint j.
  double jacobian[jointCount][6][jointCount];
  // Top-down: body k's column for joint j is its parent's column carried through X_k, so each
  // entry is read only after the parent's loop has filled it.
  for (int k = 0; k < jointCount; ++k) {
    const BodyModel& body = model.figure.bodies[k];
    Matrix6 x;
    denseMotionTransform(x, body.jointOffset, model.axialOffset[k], model.twistSin[k],
                         model.twistCos[k], sinQ[k], cosQ[k]);
    for (int j = 0; j < jointCount; ++j) {
      // The root has no parent column to carry, so only its own joint rate contributes.
      double parentColumn[6] = {0, 0, 0, 0, 0, 0};
      if (body.parent != noParent) {
        for (int i = 0; i < 6; ++i) {
          parentColumn[i] = jacobian[body.parent][i][j];
        }
      }
      double column[6];
      multiply6(column, x, parentColumn);
      // A unit rate of joint k adds a unit rotation about the child's z axis, which is angular
      // index 5; joints outside body k's chain keep zero columns.
      if (j == k) {
        column[5] += 1.0;
      }
      for (int i = 0; i < 6; ++i) {
        jacobian[k][i][j] = column[i];
      }
    }
  }
  // h is accumulated with +=, so it must start at zero.
  for (int a = 0; a < jointCount; ++a) {
    for (int b = 0; b < jointCount; ++b) {
      h[a][b] = 0.0;
    }
  }
  // h[b][a] gains J_k[:, b]^T M_k J_k[:, a] over every body; the result is symmetric up to
  // rounding.
  for (int k = 0; k < jointCount; ++k) {
    const BodyModel& body = model.figure.bodies[k];
    Matrix6 m;
    denseRigidInertia(m, body.mass, body.centreOfMass, body.rotationalInertia);
    for (int a = 0; a < jointCount; ++a) {
      double column[6];
      for (int i = 0; i < 6; ++i) {
        column[i] = jacobian[k][i][a];
      }
      double momentum[6];
      multiply6(momentum, m, column);
      for (int b = 0; b < jointCount; ++b) {
        for (int i = 0; i < 6; ++i) {
          h[b][a] += jacobian[k][i][b] * momentum[i];
        }
      }
    }
  }
}

// Works on an augmented copy [A | b], so neither input is changed.
void solveDense(double x[jointCount], const double a[jointCount][jointCount],
                const double b[jointCount]) {
  double m[jointCount][jointCount + 1];
  for (int i = 0; i < jointCount; ++i) {
    for (int j = 0; j < jointCount; ++j) {
      m[i][j] = a[i][j];
    }
    m[i][jointCount] = b[i];
  }
  // Partial pivoting: the row with the largest magnitude at or below col becomes the pivot, and
  // the whole row, right-hand side included, is swapped.
  for (int col = 0; col < jointCount; ++col) {
    int pivot = col;
    for (int r = col + 1; r < jointCount; ++r) {
      if (std::fabs(m[r][col]) > std::fabs(m[pivot][col])) {
        pivot = r;
      }
    }
    for (int j = 0; j <= jointCount; ++j) {
      std::swap(m[col][j], m[pivot][j]);
    }
    // Columns left of col are already zero below the diagonal, so elimination starts at col.
    for (int r = col + 1; r < jointCount; ++r) {
      const double f = m[r][col] / m[col][col];
      for (int j = col; j <= jointCount; ++j) {
        m[r][j] -= f * m[col][j];
      }
    }
  }
  // Back substitution from the last row up, each step using the x values already solved below it.
  for (int i = jointCount - 1; i >= 0; --i) {
    double s = m[i][jointCount];
    for (int j = i + 1; j < jointCount; ++j) {
      s -= m[i][j] * x[j];
    }
    x[i] = s / m[i][i];
  }
}

void oracleJointRates(FigureState& rates, const GeneralModel& model, const FigureState& p,
                      const FigureState& q) {
  // The table sine and cosine are used so these rates match what the dynamics compute, not the
  // exact trigonometry.
  const SineTable& table = figureSineTable();
  double s[jointCount], c[jointCount];
  for (int k = 0; k < jointCount; ++k) {
    s[k] = tableSin(table, q[k]);
    c[k] = tableCos(table, q[k]);
  }
  double h[jointCount][jointCount];
  jointSpaceInertia(h, model, s, c);
  solveDense(rates.values, h, p.values);
}

// Top-down like the Jacobians: each body's pose builds on its parent's, with the root hung on the
// identity and zero origin.
void oracleWorldPoses(Matrix3 rotation[jointCount], double origin[jointCount][3],
                      const GeneralModel& model, const double sinQ[jointCount],
                      const double cosQ[jointCount]) {
  for (int k = 0; k < jointCount; ++k) {
    const BodyModel& body = model.figure.bodies[k];
    Matrix3 e;
    denseRotation(e, model.twistSin[k], model.twistCos[k], sinQ[k], cosQ[k]);
    const double r[3] = {body.jointOffset, model.axialOffset[k] * model.twistSin[k],
                         -model.axialOffset[k] * model.twistCos[k]};
    const Matrix3 identity = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const double zero[3] = {0, 0, 0};
    const Matrix3& parentRotation = body.parent == noParent ? identity : rotation[body.parent];
    const double* parentOrigin = body.parent == noParent ? zero : origin[body.parent];
    for (int i = 0; i < 3; ++i) {
      origin[k][i] = parentOrigin[i];
      for (int j = 0; j < 3; ++j) {
        origin[k][i] += parentRotation[i][j] * r[j];
        rotation[k][i][j] = 0.0;
        for (int l = 0; l < 3; ++l) {
          // E maps parent coordinates into the child's, so its transpose, taken here by reading
          // e[j][l], maps child to parent.
          rotation[k][i][j] += parentRotation[i][l] * e[j][l];  // R_parent E^T
        }
      }
    }
  }
}

// Recomputes every pose from library sine and cosine, then maps the point with origin + R point.
void oracleBodyPoint(double position[3], const GeneralModel& model, const FigureState& q, int body,
                     const double point[3]) {
  double s[jointCount], c[jointCount];
  for (int k = 0; k < jointCount; ++k) {
    s[k] = std::sin(q[k]);
    c[k] = std::cos(q[k]);
  }
  Matrix3 rotation[jointCount];
  double origin[jointCount][3];
  oracleWorldPoses(rotation, origin, model, s, c);
  for (int i = 0; i < 3; ++i) {
    position[i] = origin[body][i];
    for (int j = 0; j < 3; ++j) {
      position[i] += rotation[body][i][j] * point[j];
    }
  }
}

double oracleHamiltonian(const GeneralModel& model, const FigureState& p, const FigureState& q) {
  double s[jointCount], c[jointCount];
  for (int k = 0; k < jointCount; ++k) {
    s[k] = std::sin(q[k]);
    c[k] = std::cos(q[k]);
  }
  double h[jointCount][jointCount];
  jointSpaceInertia(h, model, s, c);
  double rates[jointCount];
  solveDense(rates, h, p.values);
  double kinetic = 0.0;
  for (int k = 0; k < jointCount; ++k) {
    kinetic += 0.5 * p[k] * rates[k];
  }

  Matrix3 rotation[jointCount];
  double origin[jointCount][3];
  oracleWorldPoses(rotation, origin, model, s, c);
  double potential = 0.0;
  for (int k = 0; k < jointCount; ++k) {
    const BodyModel& body = model.figure.bodies[k];
    for (int i = 0; i < 3; ++i) {
      double centre = origin[k][i];
      for (int j = 0; j < 3; ++j) {
        centre += rotation[k][i][j] * body.centreOfMass[j];
      }
      potential -= body.mass * model.figure.gravity[i] * centre;
    }
  }
  return kinetic + potential;
}

// The function-local static is built once, on first call, and shared by every later test.
const FigureModel& builtModel() {
  static const FigureModel model = [] {
    FigureModel built;
    buildFigureModel(built, demoParameters());
    return built;
  }();
  return model;
}

// Starts from the demo's gains scaled by 0.6, then changes individual fields; every joint's
// limbDriveSign is negated.
const ModelParameters& labParameters() {
  static const ModelParameters parameters = [] {
    ModelParameters changed;
    scaleGains(changed, demoParameters(), 0.6);
    changed.joints[Torso].damping = 5.0;
    changed.torsoDampingSlope = 0.25;
    changed.joints[RightLowerArm].targetAngle = 0.4;
    for (JointParameters& joint : changed.joints) {
      joint.limbDriveSign = -joint.limbDriveSign;
    }
    changed.driveTorque = 40.0;
    changed.gravity = Vector3{{0.8, -1.62, 0.0}};
    changed.bodies[LeftHand].mass = 0.25;
    changed.bodies[LeftUpperArm].jointOffset = 1.2;
    return changed;
  }();
  return parameters;
}

const FigureModel& labModel() {
  static const FigureModel model = [] {
    FigureModel built;
    buildFigureModel(built, labParameters());
    return built;
  }();
  return model;
}

// Reads each body's existing mass, so the model must already hold the figure's masses.
void twistModel(GeneralModel& model) {
  for (int k = 0; k < jointCount; ++k) {
    BodyModel& body = model.figure.bodies[k];
    // The twist runs from -2.1 rad at k = 0 to 2.7 rad at k = 12, and the axial offset cycles
    // -0.15, -0.05, 0.05, 0.15 with k % 4.
    const double twist = 0.4 * k - 2.1;
    model.twistSin[k] = std::sin(twist);
    model.twistCos[k] = std::cos(twist);
    model.axialOffset[k] = 0.1 * (k % 4) - 0.15;
    const double c[3] = {0.5, 0.04 * (k % 3), -0.03 * (k % 5) + 0.05};
    body.centreOfMass = Vector3{{c[0], c[1], c[2]}};
    const double m = body.mass;
    const double c2 = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
    // J about the joint = J about the centre of mass + m (|c|^2 1 - c c^T)
    const double centroidal[6] = {0.02 * m, 0.001 * m, -0.002 * m, 0.05 * m, 0.003 * m, 0.06 * m};
    // Parallel-axis shift, for k = 0: c = (0.5, 0, 0.05), |c|^2 = 0.2525, so the xx entry is 0.02
    // m + m (0.2525 - 0.25) = 0.0225 m.
    body.rotationalInertia = RotationalInertia{
        {centroidal[0] + m * (c2 - c[0] * c[0]), centroidal[1] - m * c[0] * c[1],
         centroidal[2] - m * c[0] * c[2], centroidal[3] + m * (c2 - c[1] * c[1]),
         centroidal[4] - m * c[1] * c[2], centroidal[5] + m * (c2 - c[2] * c[2])}};
  }
  // A nonzero z component of gravity alone is enough to make the model non-planar.
  model.figure.gravity = Vector3{{0.3, -9.80665, 0.7}};
}
