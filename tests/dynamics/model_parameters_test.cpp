/*
 * Checks the parameter record a figure model is built from: demoParameters against expected
 * tables, checkModelParameters refusing unusable values with a field path and a reason while
 * accepting unusual but meaningful ones, scaleGains touching only stiffness and damping, and
 * buildFigureModel followed by modelParameters returning the same bytes. Every case starts from a
 * fresh demoParameters copy. The gain test compares two built models through setFigureDrives and
 * pdJointTorques rather than by reading fields alone.
 */
#include "model_parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "figure_model.h"
#include "forward_dynamics.h"
#include "joint_drives.h"

namespace {

// NaN and infinity feed the cases that expect "finite" in the refusal reason.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// The demo's figure as it is meant to be: the masses and Izz of the body table, the PD pose and
// gains, the Torso damped with 3 + 1 per diagonal, drives of 100 on the Torso (torso drive) and
// the four upper limbs (right negative, left positive), standard gravity down.
TEST(ModelParameters, TheDemosValues) {
  const ModelParameters d = demoParameters();
  const double mass[jointCount] = {2, 1, 1, 0.2, 1, 1, 0.2, 1, 0.2, 1, 1, 1, 0.2};
  const double izz[jointCount] = {0.66, 0.33,  0.33, 0.066, 0.33, 0.33, 0.066,
                                  0.33, 0.066, 0.33, 0.33,  0.33, 0.066};
  // Iyy differs from Izz at some joints, so it has its own table rather than being read off izz.
  const double iyy[jointCount] = {0.33, 0.33, 0.33, 0.066, 0.33, 0.33, 0.33,
                                  0.33, 0.33, 0.33, 0.33,  0.33, 0.33};
  const double target[jointCount] = {-1.570796, -0.785398,           0, 0, 0.785398,           0,
                                     0,         -0.5235986666666667, 0, 0, 0.5235986666666667, 0,
                                     0};
  const double stiffness[jointCount] = {50, 60, 20, 10, 50, 20, 10, 50, 20, 20, 60, 20, 20};
  // Only the four upper-limb joints carry a limb drive sign: -1 at indices 1 and 7, +1 at 4 and
  // 10.
  const int limbSign[jointCount] = {0, -1, 0, 0, 1, 0, 0, -1, 0, 0, 1, 0, 0};
  for (int k = 0; k < jointCount; ++k) {
    const BodyParameters& b = d.bodies[k];
    EXPECT_EQ(b.mass, mass[k]) << k;
    EXPECT_EQ(b.centreOfMass[0], 0.5) << k;
    EXPECT_EQ(b.centreOfMass[1], 0.0) << k;
    EXPECT_EQ(b.centreOfMass[2], 0.0) << k;
    // Six entries in the order xx, xy, xz, yy, yz, zz, as the refusal cases' field names show: Ixx
    // is 0.01 everywhere, there are no products of inertia, and Iyy and Izz come from the tables.
    const double inertia[6] = {0.01, 0, 0, iyy[k], 0, izz[k]};
    for (int e = 0; e < 6; ++e) EXPECT_EQ(b.rotationalInertia[e], inertia[e]) << k << " " << e;
    // The Torso hangs at the base with offset 0; a case below refuses any other Torso offset.
    EXPECT_EQ(b.jointOffset, k == Torso ? 0.0 : 1.0) << k;
    const JointParameters& j = d.joints[k];
    EXPECT_EQ(j.targetAngle, target[k]) << k;
    EXPECT_EQ(j.stiffness, stiffness[k]) << k;
    // The Torso's 3.0 is the base of its diagonal damping; with the slope of 1.0 checked below it
    // gives 3 + row + column.
    EXPECT_EQ(j.damping, k == Torso ? 3.0 : 5.1) << k;
    EXPECT_EQ(j.limbDriveSign, limbSign[k]) << k;
    EXPECT_EQ(j.torsoDriveSign, k == Torso ? 1 : 0) << k;
  }
  EXPECT_EQ(d.torsoDampingSlope, 1.0);
  EXPECT_EQ(d.driveTorque, 100.0);
  EXPECT_EQ(d.gravity[0], 0.0);
  EXPECT_EQ(d.gravity[1], -9.80665);
  EXPECT_EQ(d.gravity[2], 0.0);
  ModelProblem problem;
  // On refusal checkModelParameters fills problem, so a failure here prints which demo field it
  // objected to.
  EXPECT_TRUE(checkModelParameters(problem, d)) << problem.field << ": " << problem.reason;
}

// Parameters that no figure can be built from, each refused with the field named as the model
// file names it and the reason; and what stays allowed because it means something.
TEST(ModelParameters, UnusableValuesAreRefusedByNameAndReason) {
  struct Case {
    const char* what;
    std::function<void(ModelParameters&)> change;
    // The loop below treats an empty field as "this change must be accepted".
    const char* field;   // "" when the change is allowed
    const char* reason;  // a part of the reason
  };
  // A slope of -0.5 gives 3 - 0.5 x 18 = -6 on the far diagonal, so it is refused; contrast the 20
  // - 18 = 2 case further down. The "both drives" case names torsoDriveSign because the Torso
  // already has torsoDriveSign 1.
  const Case cases[] = {
      {"a massless body", [](ModelParameters& m) { m.bodies[LeftFoot].mass = 0.0; },
       "bodies.LeftFoot.mass", "must be positive, not 0"},
      {"a negative mass", [](ModelParameters& m) { m.bodies[Torso].mass = -1.0; },
       "bodies.Torso.mass", "must be positive, not -1"},
      {"a NaN", [](ModelParameters& m) { m.bodies[RightHand].centreOfMass[1] = nan; },
       "bodies.RightHand.centreOfMass.y", "finite"},
      {"an infinite gain", [](ModelParameters& m) { m.joints[LeftLowerArm].stiffness = infinity; },
       "joints.LeftLowerArm.stiffness", "finite"},
      {"an infinite gravity", [](ModelParameters& m) { m.gravity[0] = -infinity; }, "gravity.x",
       "finite"},
      {"a NaN slope", [](ModelParameters& m) { m.torsoDampingSlope = nan; }, "torsoDampingSlope",
       "finite"},
      {"an inertia with no positive Ixx",
       [](ModelParameters& m) { m.bodies[RightUpperLeg].rotationalInertia[0] = 0.0; },
       "bodies.RightUpperLeg.rotationalInertia", "positive definite"},
      {"an inertia whose Ixy outweighs Ixx and Iyy",
       [](ModelParameters& m) { m.bodies[LeftUpperArm].rotationalInertia[1] = 0.2; },
       "bodies.LeftUpperArm.rotationalInertia", "positive definite"},
      {"a negative Izz",
       [](ModelParameters& m) { m.bodies[RightFoot].rotationalInertia[5] = -0.3; },
       "bodies.RightFoot.rotationalInertia", "positive definite"},
      // m (cx^2 + cy^2) = 1 x 0.25 about the joint: less is no body of that mass and centre.
      {"an Izz below the centre of mass's own",
       [](ModelParameters& m) { m.bodies[RightLowerArm].rotationalInertia[5] = 0.25; },
       "bodies.RightLowerArm.rotationalInertia.zz", "0.25"},
      {"a centre of mass off the plane",
       [](ModelParameters& m) { m.bodies[LeftHand].centreOfMass[2] = 0.1; },
       "bodies.LeftHand.centreOfMass.z", "x-y plane"},
      {"a product of inertia that tilts the axis",
       [](ModelParameters& m) { m.bodies[Torso].rotationalInertia[4] = 0.01; },
       "bodies.Torso.rotationalInertia.yz", "x-y plane"},
      {"gravity off the plane", [](ModelParameters& m) { m.gravity[2] = -1.0; }, "gravity.z",
       "x-y plane"},
      {"a Torso hung away from the base",
       [](ModelParameters& m) { m.bodies[Torso].jointOffset = 0.5; }, "bodies.Torso.jointOffset",
       "must be 0"},
      {"a negative stiffness", [](ModelParameters& m) { m.joints[RightHand].stiffness = -10.0; },
       "joints.RightHand.stiffness", "0 or more"},
      {"a negative damping", [](ModelParameters& m) { m.joints[LeftFoot].damping = -5.1; },
       "joints.LeftFoot.damping", "0 or more"},
      {"a Torso damping that turns negative on the far diagonal",
       [](ModelParameters& m) { m.torsoDampingSlope = -0.5; }, "torsoDampingSlope", "negative"},
      {"a drive sign of 2", [](ModelParameters& m) { m.joints[RightUpperArm].limbDriveSign = 2; },
       "joints.RightUpperArm.limbDriveSign", "-1, 0 or 1"},
      {"both drives on one joint", [](ModelParameters& m) { m.joints[Torso].limbDriveSign = 1; },
       "joints.Torso.torsoDriveSign", "one drive"},
      // Allowed: what a class would try.
      {"no gravity",
       [](ModelParameters& m) {
         // Zero gravity still lies in the x-y plane, so it passes the plane check.
         m.gravity = Vector3{{0, 0, 0}};
       },
       "", ""},
      {"gravity along x",
       [](ModelParameters& m) {
         // Gravity along x is in the plane, so it is allowed even though it is not "down".
         m.gravity = Vector3{{3.7, 0, 0}};
       },
       "", ""},
      {"no gains", [](ModelParameters& m) { scaleGains(m, m, 0.0); }, "", ""},
      {"no drives", [](ModelParameters& m) { m.driveTorque = 0.0; }, "", ""},
      {"drives reversed", [](ModelParameters& m) { m.driveTorque = -50.0; }, "", ""},
      {"a Torso damping that falls along the diagonal but stays positive",
       [](ModelParameters& m) {
         // Base 20 with slope -1 ends at 20 - 18 = 2 on the far diagonal, which is still positive,
         // so it is accepted.
         m.joints[Torso].damping = 20.0;
         m.torsoDampingSlope = -1.0;
       },
       "", ""},
      {"a limb hung from the other end",
       [](ModelParameters& m) { m.bodies[LeftUpperLeg].jointOffset = -1.0; }, "", ""},
      {"the torso drive on a limb too",
       [](ModelParameters& m) { m.joints[LeftLowerLeg].torsoDriveSign = -1; }, "", ""},
  };
  // Each case changes a fresh copy of the demo values, so exactly one change is under test at a
  // time.
  for (const Case& c : cases) {
    ModelParameters parameters = demoParameters();
    c.change(parameters);
    ModelProblem problem;
    const bool accepted = checkModelParameters(problem, parameters);
    if (*c.field == '\0') {
      EXPECT_TRUE(accepted) << c.what << ": " << problem.field << ": " << problem.reason;
      continue;
    }
    EXPECT_FALSE(accepted) << c.what;
    EXPECT_EQ(problem.field, c.field) << c.what;
    // Only a substring of the reason is required, so the rest of the wording can change; the next
    // check keeps it on one line.
    EXPECT_NE(problem.reason.find(c.reason), std::string::npos)
        << c.what << ": '" << problem.reason << "'";
    EXPECT_EQ(problem.reason.find('\n'), std::string::npos) << c.what;
  }
}

// A gain scale multiplies the PD law's torques and the Torso's damping on every diagonal, and
// changes nothing else: the figure's momentum rates at rest without gravity's part scale with it.
TEST(ModelParameters, AGainScaleScalesThePdTorquesAndNothingElse) {
  const ModelParameters demo = demoParameters();
  ModelParameters scaled;
  // Scaling by 2.5 must leave bodies, targets, drive signs, drive torque and gravity as they were.
  scaleGains(scaled, demo, 2.5);
  for (int k = 0; k < jointCount; ++k) {
    EXPECT_EQ(std::memcmp(&scaled.bodies[k], &demo.bodies[k], sizeof(BodyParameters)), 0);
    EXPECT_EQ(scaled.joints[k].targetAngle, demo.joints[k].targetAngle);
    EXPECT_EQ(scaled.joints[k].limbDriveSign, demo.joints[k].limbDriveSign);
  }
  EXPECT_EQ(scaled.driveTorque, 100.0);
  EXPECT_EQ(scaled.gravity[1], -9.80665);

  // Both models are built from parameters that differ only in gains, so any torque difference
  // comes from the scale.
  static FigureModel plain, strong;
  buildFigureModel(plain, demo);
  buildFigureModel(strong, scaled);
  FigureState rates, angles;
  for (int k = 0; k < jointCount; ++k) {
    // Rates run from -1.0 to 2.6 and angles from 0 to 1.2, off the pose, so both the stiffness and
    // the damping terms are nonzero on every joint.
    rates[k] = 0.3 * k - 1.0;
    angles[k] = 0.1 * k;
  }
  for (int diagonal : {0, 7, 18}) {
    JointTorques a, b;
    // The row and column split any diagonal so that they sum to it: 7 becomes row 3, column 4.
    // Limb mode 0 with torso mode 1 leaves the Torso's drive on.
    setFigureDrives(a, plain, 0, 1, diagonal / 2, diagonal - diagonal / 2);
    setFigureDrives(b, strong, 0, 1, diagonal / 2, diagonal - diagonal / 2);
    // On diagonal 7 the scaled Torso damping is 2.5 x (3 + 7) = 25.
    EXPECT_DOUBLE_EQ(b.torsoDamping, 2.5 * (3.0 + diagonal));
    // The drive torque is not a gain, so the Torso's drive stays the same under scaling.
    EXPECT_EQ(b.driveTorques[Torso], a.driveTorques[Torso]);
    pdJointTorques(a.pdTorques, plain.joints, rates, angles, a.torsoDamping);
    pdJointTorques(b.pdTorques, strong.joints, rates, angles, b.torsoDamping);
    for (int k = 0; k < jointCount; ++k) {
      // The tolerance is relative, since the scaled torques reach a few hundred.
      EXPECT_NEAR(b.pdTorques[k], 2.5 * a.pdTorques[k], 1e-12 * (1 + std::fabs(a.pdTorques[k])));
    }
  }
  // In place, as the page's slider applies it to a copy of its own.
  ModelParameters same = demo;
  // Source and destination are the same object here; RightUpperArm's stiffness of 60 halves to 30.
  scaleGains(same, same, 0.5);
  EXPECT_EQ(same.joints[RightUpperArm].stiffness, 30.0);
}

// The model keeps what it was built from, so a crowd's model can be written out again.
TEST(ModelParameters, AModelGivesBackItsParameters) {
  ModelParameters given = demoParameters();
  // Values moved off the demo's, so the round trip cannot pass by returning demo defaults.
  given.gravity[0] = 1.25;
  given.joints[LeftHand].targetAngle = 0.3;
  given.bodies[RightFoot].mass = 0.9;
  static FigureModel model;
  buildFigureModel(model, given);
  ModelParameters back = {};
  modelParameters(back, model);
  // The whole record is compared byte for byte, bodies, joints and globals together.
  EXPECT_EQ(std::memcmp(&back, &given, sizeof back), 0);
}

}  // namespace
