#include "model_parameters.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "crowd_grid.h"
#include "joint_names.h"
#include "run_settings.h"

namespace {

struct BodyRow {
  double mass;
  double iyy;
  double izz;
  double jointOffset;
};

// The right leg's light body is the middle one; the left leg's, as in the arms, the end one.
constexpr BodyRow bodyTable[jointCount] = {
    {2.0, 0.33, 0.66, 0.0},    // Torso
    {1.0, 0.33, 0.33, 1.0},    // RightUpperArm
    {1.0, 0.33, 0.33, 1.0},    // RightLowerArm
    {0.2, 0.066, 0.066, 1.0},  // RightHand
    {1.0, 0.33, 0.33, 1.0},    // LeftUpperArm
    {1.0, 0.33, 0.33, 1.0},    // LeftLowerArm
    {0.2, 0.33, 0.066, 1.0},   // LeftHand
    {1.0, 0.33, 0.33, 1.0},    // RightUpperLeg
    {0.2, 0.33, 0.066, 1.0},   // RightLowerLeg
    {1.0, 0.33, 0.33, 1.0},    // RightFoot
    {1.0, 0.33, 0.33, 1.0},    // LeftUpperLeg
    {1.0, 0.33, 0.33, 1.0},    // LeftLowerLeg
    {0.2, 0.33, 0.066, 1.0},   // LeftFoot
};

// The pose every figure is pulled towards. Its angles are pi/2, pi/4 and pi/6 with pi taken as
// 3.141592.
// clang-format off
constexpr double targetAngles[jointCount] = {
    -1.570796,                       // Torso
    -0.785398, 0.0, 0.0,             // right arm
    0.785398, 0.0, 0.0,              // left arm
    -0.5235986666666667, 0.0, 0.0,   // right leg
    0.5235986666666667, 0.0, 0.0};   // left leg
// clang-format on
// The PD gains. They are not mirror images: the right arm and the left leg are the stiffer ones.
// Every joint but the Torso has the same damping; the Torso's grows along the crowd's diagonal.
constexpr double stiffness[jointCount] = {50, 60, 20, 10, 50, 20, 10, 50, 20, 20, 60, 20, 20};
constexpr double limbDamping = 5.1;
constexpr double torsoDampingBase = 3.0;
constexpr double torsoDampingSlope = 1.0;
// The torso drive turns the Torso; the limb drive pushes each upper limb the way its pose leans,
// negative on the right, positive on the left.
constexpr double driveTorque = runSetting(Setting::DriveTorque).defaultValue;
constexpr int limbDriveSigns[jointCount] = {0, -1, 0, 0, 1, 0, 0, -1, 0, 0, 1, 0, 0};

// x as the shortest decimal that reads back as it.
std::string number(double x) {
  char text[32];
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, x);
    if (std::strtod(text, nullptr) == x) break;
  }
  return text;
}

}  // namespace

ModelParameters demoParameters() {
  ModelParameters parameters = {};
  for (int k = 0; k < jointCount; ++k) {
    BodyParameters& body = parameters.bodies[k];
    const BodyRow& row = bodyTable[k];
    body.mass = row.mass;
    body.centreOfMass = Vector3{{0.5, 0.0, 0.0}};  // half-way along the body's 1 m
    body.rotationalInertia = RotationalInertia{{0.01, 0.0, 0.0, row.iyy, 0.0, row.izz}};
    body.jointOffset = row.jointOffset;

    JointParameters& joint = parameters.joints[k];
    joint.targetAngle = targetAngles[k];
    joint.stiffness = stiffness[k];
    joint.damping = k == Torso ? torsoDampingBase : limbDamping;
    joint.limbDriveSign = limbDriveSigns[k];
    joint.torsoDriveSign = k == Torso ? 1 : 0;
  }
  parameters.torsoDampingSlope = torsoDampingSlope;
  parameters.driveTorque = driveTorque;
  // Downward: the setting is gravity's downward acceleration.
  parameters.gravity = Vector3{{0.0, -runSetting(Setting::Gravity).defaultValue, 0.0}};
  return parameters;
}

namespace {

// The checks, each naming the field as the model file does.
struct Checker {
  ModelProblem& problem;

  bool refuse(const std::string& field, const std::string& reason) {
    problem.field = field;
    problem.reason = reason;
    return false;
  }

  bool finite(const std::string& field, double x) {
    return std::isfinite(x) || refuse(field, "must be a finite number, not " + number(x));
  }

  bool inPlane(const std::string& field, double z) {
    return z == 0.0 ||
           refuse(field, "must be 0: the figure moves in the x-y plane, not " + number(z));
  }

  bool notNegative(const std::string& field, double x) {
    return x >= 0.0 || refuse(field, "must be 0 or more, not " + number(x));
  }

  bool sign(const std::string& field, int s) {
    return s == -1 || s == 0 || s == 1 ||
           refuse(field, "must be -1, 0 or 1, not " + std::to_string(s));
  }

  bool body(const BodyParameters& b, const std::string& name) {
    const std::string at = "bodies." + name + ".";
    const RotationalInertia& i = b.rotationalInertia;
    if (!finite(at + "mass", b.mass) || !finite(at + "jointOffset", b.jointOffset)) return false;
    for (int e = 0; e < 3; ++e) {
      const char* axis[] = {"x", "y", "z"};
      if (!finite(at + "centreOfMass." + axis[e], b.centreOfMass[e])) return false;
    }
    for (int e = 0; e < 6; ++e) {
      if (!finite(at + "rotationalInertia." + inertiaEntryNames[e], i[e])) return false;
    }
    if (b.mass <= 0.0) return refuse(at + "mass", "must be positive, not " + number(b.mass));
    if (!inPlane(at + "centreOfMass.z", b.centreOfMass[2]) ||
        !inPlane(at + "rotationalInertia.xz", i[2]) ||
        !inPlane(at + "rotationalInertia.yz", i[4])) {
      return false;
    }
    // Sylvester's criterion; with Ixz = Iyz = 0 the determinant is Izz (Ixx Iyy - Ixy^2).
    const double xx = i[0], xy = i[1], yy = i[3], zz = i[5];
    if (!(xx > 0.0 && xx * yy - xy * xy > 0.0 && zz > 0.0)) {
      return refuse(at + "rotationalInertia", "must be positive definite");
    }
    // The in-plane inertia [m 0 -m cy; 0 m m cx; -m cy m cx Izz] is positive definite when
    // Izz - m (cx^2 + cy^2), the inertia about the centre of mass, is positive.
    const double cx = b.centreOfMass[0], cy = b.centreOfMass[1];
    const double least = b.mass * (cx * cx + cy * cy);
    if (!(zz > least)) {
      return refuse(at + "rotationalInertia.zz",
                    "must be above mass x (x^2 + y^2) of the centre of mass, " + number(least) +
                        ", not " + number(zz));
    }
    return true;
  }

  bool joint(const JointParameters& j, const std::string& name) {
    const std::string at = "joints." + name + ".";
    if (!finite(at + "targetAngle", j.targetAngle) || !finite(at + "stiffness", j.stiffness) ||
        !finite(at + "damping", j.damping) || !notNegative(at + "stiffness", j.stiffness) ||
        !notNegative(at + "damping", j.damping) || !sign(at + "limbDriveSign", j.limbDriveSign) ||
        !sign(at + "torsoDriveSign", j.torsoDriveSign)) {
      return false;
    }
    if (j.limbDriveSign != 0 && j.torsoDriveSign != 0) {
      return refuse(at + "torsoDriveSign",
                    "must be 0 where limbDriveSign is not 0: a joint takes one drive");
    }
    return true;
  }

  bool model(const ModelParameters& m) {
    for (int k = 0; k < jointCount; ++k) {
      if (!body(m.bodies[k], jointNames[k])) return false;
    }
    if (m.bodies[Torso].jointOffset != 0.0) {
      return refuse("bodies.Torso.jointOffset", "must be 0: the Torso's joint is the base's, not " +
                                                    number(m.bodies[Torso].jointOffset));
    }
    for (int k = 0; k < jointCount; ++k) {
      if (!joint(m.joints[k], jointNames[k])) return false;
    }
    if (!finite("torsoDampingSlope", m.torsoDampingSlope) ||
        !finite("driveTorque", m.driveTorque)) {
      return false;
    }
    constexpr int lastDiagonal = crowdRows + crowdColumns - 2;
    const double farthest = m.joints[Torso].damping + m.torsoDampingSlope * lastDiagonal;
    if (farthest < 0.0) {
      return refuse("torsoDampingSlope", "makes the Torso's damping on diagonal " +
                                             std::to_string(lastDiagonal) + " negative, " +
                                             number(farthest));
    }
    const char* axis[] = {"x", "y", "z"};
    for (int e = 0; e < 3; ++e) {
      if (!finite(std::string("gravity.") + axis[e], m.gravity[e])) return false;
    }
    return inPlane("gravity.z", m.gravity[2]);
  }
};

}  // namespace

bool checkModelParameters(ModelProblem& problem, const ModelParameters& parameters) {
  Checker checker{problem};
  return checker.model(parameters);
}

void scaleGains(ModelParameters& scaled, const ModelParameters& parameters, double factor) {
  scaled = parameters;
  for (JointParameters& joint : scaled.joints) {
    joint.stiffness *= factor;
    joint.damping *= factor;
  }
  scaled.torsoDampingSlope *= factor;
}
