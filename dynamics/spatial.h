#pragma once

// The vectors of the figure model: spatial vectors, points and rotational inertias. The dynamics
// compute on their in-plane components alone (planar_dynamics.h).

// A motion vector [linear velocity; angular velocity] or a force vector [force; moment],
// linear part first, expressed in one body's frame.
struct SpatialVector {
  double values[6];

  double& operator[](int i) { return values[i]; }
  const double& operator[](int i) const { return values[i]; }
};

// A point or a direction (x, y, z).
struct Vector3 {
  double values[3];

  double& operator[](int i) { return values[i]; }
  const double& operator[](int i) const { return values[i]; }
};

// Rotational inertia about the body-frame origin: Ixx, Ixy, Ixz, Iyy, Iyz, Izz.
struct RotationalInertia {
  double values[6];

  double& operator[](int i) { return values[i]; }
  const double& operator[](int i) const { return values[i]; }
};
