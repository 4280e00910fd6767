#pragma once

// The arguments that name a point of a body and a force on it, checked before anything changes:
// ValueError naming the argument for a body that does not exist or a value that is not finite.

#include <pybind11/pybind11.h>

#include "body_point.h"

namespace py = pybind11;

// A body by its index 0..12 or its name, one of JOINT_NAMES.
int bodyArgument(const py::handle& value, const char* name);
// Two finite real numbers, (x, y).
void planeArgument(double out[2], const py::handle& value, const char* name);
// A force held at a point of a body: (body, point, (fx, fy)).
AppliedForce appliedForceArgument(const py::handle& value, const char* name);
