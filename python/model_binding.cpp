// papercrowd.model: the figure model the program builds, as read-only numpy arrays.
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <string>
#include <vector>

#include "bindings.h"
#include "crowd.h"
#include "figure_model.h"
#include "joint_drives.h"
#include "joint_names.h"
#include "time_integration.h"

namespace {

// The model has no state of its own in Python: every attribute reads the module's model afresh.
struct ModelView {};

// A new array of the given shape filled by fill(values), then made read-only.
template <typename T, typename Fill>
py::array_t<T> readOnly(std::vector<py::ssize_t> shape, Fill fill) {
  py::array_t<T> array(shape);
  fill(array.mutable_data());
  array.attr("setflags")(py::arg("write") = false);
  return array;
}

template <typename Field>
py::array_t<double> perBody(Field field) {
  return readOnly<double>({jointCount}, [&](double* out) {
    for (int k = 0; k < jointCount; ++k) {
      out[k] = field(moduleModel().bodies[k], k);
    }
  });
}

// The drives of a figure on the given diagonal, as setFigureDrives makes them.
JointTorques drivesOnDiagonal(int limbMode, int torsoMode, int diagonal) {
  JointTorques torques = {};
  const int row = diagonal < crowdRows ? diagonal : crowdRows - 1;
  setFigureDrives(torques, moduleModel(), limbMode, torsoMode, row, diagonal - row);
  return torques;
}

}  // namespace

void bindModel(py::module_& module) {
  py::class_<ModelView>(module, "Model", R"doc(
The one constant model every figure shares, read from the model the program builds.

Arrays are read-only float64 (parents: int) indexed by joint, in the order of
joint_names; body k turns about joint k. Lengths in m, masses in kg, angles in rad,
torques in N m. Every body frame has its x axis along the body, y across it in the plane of
motion and z along the joint axes; the base frame has y up.
)doc")
      .def_property_readonly(
          "joint_names",
          [](const ModelView&) {
            return std::vector<std::string>(jointNames, jointNames + jointCount);
          },
          "The 13 joint (and body) names, in the order of every per-joint array.")
      .def_property_readonly(
          "parents",
          [](const ModelView&) {
            return readOnly<int>({jointCount}, [](int* out) {
              for (int k = 0; k < jointCount; ++k) out[k] = moduleModel().bodies[k].parent;
            });
          },
          "Each body's parent body, -1 for the Torso (hung from the fixed base).")
      .def_property_readonly(
          "lengths",
          [](const ModelView&) {
            return perBody([](const BodyModel&, int) { return bodyLength; });
          },
          "Each body's length, m: its children hang from its far end.")
      .def_property_readonly(
          "joint_offsets",
          [](const ModelView&) {
            return perBody([](const BodyModel& b, int) { return b.jointOffset; });
          },
          "Where each joint sits along its parent's x axis, m (0 for the Torso's, at the base).")
      .def_property_readonly(
          "masses",
          [](const ModelView&) { return perBody([](const BodyModel& b, int) { return b.mass; }); },
          "Each body's mass, kg.")
      .def_property_readonly(
          "centres_of_mass",
          [](const ModelView&) {
            return readOnly<double>({jointCount, 3}, [](double* out) {
              for (int k = 0; k < jointCount; ++k)
                for (int i = 0; i < 3; ++i)
                  out[3 * k + i] = moduleModel().bodies[k].centreOfMass[i];
            });
          },
          "Each body's centre of mass in its own frame, m: shape (13, 3), (x, y, z).")
      .def_property_readonly(
          "inertias",
          [](const ModelView&) {
            // Ixx, Ixy, Ixz, Iyy, Iyz, Izz into the symmetric 3 x 3.
            constexpr int entry[3][3] = {{0, 1, 2}, {1, 3, 4}, {2, 4, 5}};
            return readOnly<double>({jointCount, 3, 3}, [&](double* out) {
              for (int k = 0; k < jointCount; ++k)
                for (int i = 0; i < 3; ++i)
                  for (int j = 0; j < 3; ++j)
                    out[9 * k + 3 * i + j] = moduleModel().bodies[k].rotationalInertia[entry[i][j]];
            });
          },
          "Each body's rotational inertia about its joint, in its own frame, kg m^2: shape (13, 3, "
          "3). The motion is planar, so only [:, 2, 2] (about the joint axis) acts.")
      .def_property_readonly(
          "gravity",
          [](const ModelView&) {
            return readOnly<double>({3}, [](double* out) {
              for (int i = 0; i < 3; ++i) out[i] = moduleModel().gravity[i];
            });
          },
          "Gravity's acceleration in the base frame (y up), m/s^2.")
      .def_property_readonly(
          "target_angles",
          [](const ModelView&) {
            return perBody(
                [](const BodyModel&, int k) { return moduleModel().joints[k].targetAngle; });
          },
          "The pose each PD controller pulls its joint towards, rad.")
      .def_property_readonly(
          "stiffness",
          [](const ModelView&) {
            return perBody(
                [](const BodyModel&, int k) { return moduleModel().joints[k].stiffness; });
          },
          "Each PD controller's stiffness, N m/rad.")
      .def_property_readonly(
          "damping",
          [](const ModelView&) {
            return perBody([](const BodyModel&, int k) {
              return k == Torso ? drivesOnDiagonal(0, 0, 0).torsoDamping
                                : moduleModel().joints[k].damping;
            });
          },
          "Each PD controller's damping, N m s/rad, for a figure on diagonal 0; the Torso's "
          "grows with the diagonal (torso_damping).")
      .def_property_readonly(
          "torso_damping",
          [](const ModelView&) {
            return readOnly<double>({crowdRows + crowdColumns - 1}, [](double* out) {
              for (int d = 0; d < crowdRows + crowdColumns - 1; ++d)
                out[d] = drivesOnDiagonal(0, 0, d).torsoDamping;
            });
          },
          "The Torso's PD damping on each diagonal row + column 0..18, N m s/rad.")
      .def_property_readonly(
          "drive_torque", [](const ModelView&) { return moduleModel().driveTorque; },
          "The constant torque of a drive that is on, N m.")
      .def_property_readonly(
          "drive_directions",
          [](const ModelView&) {
            // A driven figure (diagonal 18 under limb mode 0) with the torso drive at +1.
            const JointTorques t = drivesOnDiagonal(0, 1, crowdRows + crowdColumns - 2);
            return perBody([&](const BodyModel&, int k) {
              return t.driveTorques[k] / moduleModel().driveTorque;
            });
          },
          "Each joint's drive with every drive on (torso_mode +1), in units of drive_torque: the "
          "Torso and the four upper limbs; 0 for the joints no drive acts on.");
  module.attr("model") = py::cast(ModelView{});
  module.attr("JOINT_NAMES") = std::vector<std::string>(jointNames, jointNames + jointCount);
  module.attr("ROWS") = crowdRows;
  module.attr("COLUMNS") = crowdColumns;
  module.attr("FIGURES") = figureCount;
  module.attr("JOINTS") = jointCount;
  module.attr("TIME_STEP") = timeStep;
  module.attr("DRIVE_TORQUE") = moduleModel().driveTorque;
}
