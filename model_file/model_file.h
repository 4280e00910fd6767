#pragma once

// The model file: a figure's parameters (model_parameters.h) as JSON, read and written with
// nlohmann-json. The tools read it (--model), papercrowd-trace --print-model writes the demo's,
// and the Python module reads and writes the same text. For the demo (numbers shortened here):
//
// {
//   "bodies": {
//     "Torso": {"mass": 2.0, "centreOfMass": {"x": 0.5, "y": 0.0, "z": 0.0},
//               "rotationalInertia": {"xx": 0.01, "xy": 0.0, "xz": 0.0, "yy": 0.33, "yz": 0.0,
//                                     "zz": 0.66},
//               "jointOffset": 0.0},
//     "RightUpperArm": {...}, ... one object for each of the 13 bodies, by JointId name
//   },
//   "joints": {
//     "Torso": {"targetAngle": -1.570796, "stiffness": 50.0, "damping": 3.0, "limbDriveSign": 0,
//               "torsoDriveSign": 1},
//     "RightUpperArm": {...}, ... one object for each of the 13 joints
//   },
//   "torsoDampingSlope": 1.0,
//   "driveTorque": 100.0,
//   "gravity": {"x": 0.0, "y": -9.80665, "z": 0.0}
// }
//
// Every key is required and no other is allowed, each once. Values are JSON numbers in the units
// of model_parameters.h; the drive signs are -1, 0 or 1. A file that reads is then checked as
// checkModelParameters checks any parameters.

#include <string>

#include "model_parameters.h"

// Reads the parameters from the text of a model file. On failure returns false, leaves the
// parameters as they were and says in error, as one line, which key is wrong and why
// ("bodies.LeftFoot.mass: must be positive, not -1"; "not JSON: ..." for text that is not JSON).
bool readModelJson(ModelParameters& parameters, std::string& error, const std::string& text);

// The text of a model file for the parameters: indented, keys in the order above and JointId
// order, every number in the shortest form that reads back to the same double.
void writeModelJson(std::string& text, const ModelParameters& parameters);

// Reads a model file by name. On failure returns false, leaves the parameters as they were and
// says in error, as one line, "FILE: why" (unreadable) or "FILE: KEY: why".
bool readModelFile(ModelParameters& parameters, std::string& error, const char* path);
