// papercrowd.Model: a figure's parameters, each field a numpy array or a float that can be set,
// read and written as the tools' model file.
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cmath>
#include <string>
#include <vector>

#include "arguments.h"
#include "bindings.h"
#include "crowd.h"
#include "joint_names.h"
#include "model_file.h"
#include "model_object.h"
#include "time_integration.h"

namespace {

// One field of the parameters as Python sees it: its attribute, its shape ({} for a float) and its
// values, flattened in C order, read from and written into the parameters.
struct ModelField {
  // This is the Python attribute name, also passed to write so that its error messages name the
  // field.
  const char* name;
  // The shape is empty for a scalar field, which is then read and written as a single double and
  // handed to Python as a float.
  std::vector<py::ssize_t> shape;
  // read fills out with one double per element of shape, in C order.
  void (*read)(double* out, const ModelParameters& parameters);
  // write copies from in into parameters and may throw ValueError partway. The callers shown
  // always pass a copy, so a failed write never reaches a model's stored parameters.
  void (*write)(ModelParameters& parameters, const double* in, const char* name);
  const char* doc;
};

// Ixx, Ixy, Ixz, Iyy, Iyz, Izz at row i, column j of the symmetric 3 x 3.
constexpr int inertiaEntry[3][3] = {{0, 1, 2}, {1, 3, 4}, {2, 4, 5}};

// A drive sign from a float: -1, 0 or 1 exactly (checkModelParameters checks the range).
int driveSign(double value, const char* name, int k) {
  // Only integral values within ±1e9 pass, so the int cast below is defined. 0.5, NaN (NaN differs
  // from its own floor) and infinity fail here, while 2.0 passes and is left to
  // checkModelParameters.
  if (!(value == std::floor(value) && std::fabs(value) <= 1e9)) {
    // The message names the element, for example limb_drive_sign[4] must be -1, 0 or 1, not 0.5.
    throw py::value_error(std::string(name) + "[" + std::to_string(k) +
                          "] must be -1, 0 or 1, not " + std::string(py::str(py::float_(value))));
  }
  return static_cast<int>(value);
}

// PER_BODY builds the read and write lambdas for one double per joint. member is an expression in
// k, so PER_BODY(bodies[k].mass) copies body k's mass to and from element k.
#define PER_BODY(member)                                       \
  [](double* out, const ModelParameters& m) {                  \
    for (int k = 0; k < jointCount; ++k) out[k] = m.member;    \
  },                                                           \
      [](ModelParameters& m, const double* in, const char*) {  \
        for (int k = 0; k < jointCount; ++k) m.member = in[k]; \
      }

// Everything Python sees of a Model comes from this table. Each entry becomes a property,
// fieldNamed resolves keyword arguments against it, and describe compares every entry with the
// demo and lists changes in table order.
const ModelField modelFields[] = {
    {"mass", {jointCount}, PER_BODY(bodies[k].mass), "Each body's mass, kg, shape (13,)."},
    {"centre_of_mass",
     {jointCount, 3},
     [](double* out, const ModelParameters& m) {
       // There are three coordinates per body, so body k occupies out[3k] to out[3k + 2]; body 2's
       // z is out[8].
       for (int k = 0; k < jointCount; ++k)
         for (int i = 0; i < 3; ++i) out[3 * k + i] = m.bodies[k].centreOfMass[i];
     },
     [](ModelParameters& m, const double* in, const char*) {
       for (int k = 0; k < jointCount; ++k)
         for (int i = 0; i < 3; ++i) m.bodies[k].centreOfMass[i] = in[3 * k + i];
     },
     "Each body's centre of mass in its own frame (x along the body), m, shape (13, 3); z must "
     "be 0."},
    {"rotational_inertia",
     {jointCount, 3, 3},
     [](double* out, const ModelParameters& m) {
       // The six stored entries are expanded to a full 3 x 3. out[9k + 3i + j] takes slot
       // inertiaEntry[i][j], so [k, 0, 1] and [k, 1, 0] both read slot 1.
       for (int k = 0; k < jointCount; ++k)
         for (int i = 0; i < 3; ++i)
           for (int j = 0; j < 3; ++j)
             out[9 * k + 3 * i + j] = m.bodies[k].rotationalInertia[inertiaEntry[i][j]];
     },
     [](ModelParameters& m, const double* in, const char* name) {
       for (int k = 0; k < jointCount; ++k) {
         for (int i = 0; i < 3; ++i) {
           for (int j = 0; j < 3; ++j) {
             // Each off-diagonal pair is compared exactly, so a difference of one ulp raises.
             // Bodies before k may already be written when it throws, which only ever touches the
             // caller's copy.
             if (in[9 * k + 3 * i + j] != in[9 * k + 3 * j + i]) {
               throw py::value_error(std::string(name) + "[" + std::to_string(k) +
                                     "] must be symmetric");
             }
             // [i][j] and [j][i] store the same value into the same slot, so the loop order does
             // not matter.
             m.bodies[k].rotationalInertia[inertiaEntry[i][j]] = in[9 * k + 3 * i + j];
           }
         }
       }
     },
     "Each body's rotational inertia about its joint, in its own frame, kg m^2, shape (13, 3, 3), "
     "symmetric and positive definite. The motion is planar: only [:, 2, 2] (about the joint "
     "axis) acts, and it must exceed mass * (x^2 + y^2) of the centre of mass."},
    {"joint_offset",
     {jointCount},
     PER_BODY(bodies[k].jointOffset),
     "Where each body's joint sits along its parent's x axis, m, shape (13,); the Torso's is 0."},
    {"target_angle",
     {jointCount},
     PER_BODY(joints[k].targetAngle),
     "The pose each PD controller pulls its joint towards, rad, shape (13,)."},
    {"stiffness",
     {jointCount},
     PER_BODY(joints[k].stiffness),
     "Each PD controller's stiffness, N m/rad, shape (13,), 0 or more."},
    {"damping",
     {jointCount},
     PER_BODY(joints[k].damping),
     "Each PD controller's damping, N m s/rad, shape (13,), 0 or more. The Torso's is its value "
     "on diagonal 0: on diagonal row + column it is damping[0] + torso_damping_slope * diagonal."},
    {"limb_drive_sign",
     {jointCount},
     [](double* out, const ModelParameters& m) {
       for (int k = 0; k < jointCount; ++k) out[k] = m.joints[k].limbDriveSign;
     },
     [](ModelParameters& m, const double* in, const char* name) {
       // Each element passes driveSign, so a non-integral sign raises with its index before the
       // model-wide range check.
       for (int k = 0; k < jointCount; ++k) m.joints[k].limbDriveSign = driveSign(in[k], name, k);
     },
     "The limb drive's direction on each joint, -1, 0 or 1, shape (13,)."},
    {"torso_drive_sign",
     {jointCount},
     [](double* out, const ModelParameters& m) {
       for (int k = 0; k < jointCount; ++k) out[k] = m.joints[k].torsoDriveSign;
     },
     [](ModelParameters& m, const double* in, const char* name) {
       // Same conversion as limb_drive_sign; whether a joint takes both drives is left to
       // checkModelParameters.
       for (int k = 0; k < jointCount; ++k) m.joints[k].torsoDriveSign = driveSign(in[k], name, k);
     },
     "The torso drive's direction on each joint under torso mode +1, -1, 0 or 1, shape (13,); a "
     "joint takes one drive."},
    {"torso_damping_slope",
     {},
     [](double* out, const ModelParameters& m) { *out = m.torsoDampingSlope; },
     [](ModelParameters& m, const double* in, const char*) { m.torsoDampingSlope = *in; },
     "How much the Torso's damping grows per diagonal row + column, N m s/rad."},
    {"drive_torque",
     {},
     [](double* out, const ModelParameters& m) { *out = m.driveTorque; },
     [](ModelParameters& m, const double* in, const char*) { m.driveTorque = *in; },
     "The torque of a drive that is on, N m: each driven joint gets it times its sign."},
    {"gravity",
     {},
     [](double* out, const ModelParameters& m) { *out = -m.gravity[1]; },
     [](ModelParameters& m, const double* in, const char*) { m.gravity[1] = -*in; },
     "Gravity's downward acceleration (along the base's -y), m/s^2; 0 switches gravity off. "
     "gravity_vector holds all of it."},
    {"gravity_vector",
     {3},
     [](double* out, const ModelParameters& m) {
       // gravity and gravity_vector share gravity[1]. Setting gravity = 9.81 makes
       // gravity_vector[1] read -9.81, and the other two components stay as they were.
       for (int i = 0; i < 3; ++i) out[i] = m.gravity[i];
     },
     [](ModelParameters& m, const double* in, const char*) {
       // All three components are written, including z, whose value checkModelParameters judges.
       for (int i = 0; i < 3; ++i) m.gravity[i] = in[i];
     },
     "Gravity's acceleration in the base frame (y up), m/s^2, shape (3,); z must be 0."},
};

#undef PER_BODY

// Formats a shape the way Python prints a tuple: {13} gives (13,), {13, 3} gives (13, 3), and {}
// gives ().
std::string shapeText(const std::vector<py::ssize_t>& shape) {
  std::string text = "(";
  for (std::size_t i = 0; i < shape.size(); ++i) {
    text += (i ? ", " : "") + std::to_string(shape[i]);
  }
  return text + (shape.size() == 1 ? ",)" : ")");
}

// A scalar field becomes a Python float; an array field becomes a new numpy array filled through
// field.read.
py::object readField(const ModelField& field, const ModelParameters& parameters) {
  if (field.shape.empty()) {
    double value = 0.0;
    field.read(&value, parameters);
    return py::float_(value);
  }
  // The array is allocated with the field's shape, so it holds exactly the number of elements
  // field.read writes.
  py::array_t<double> array(field.shape);
  field.read(array.mutable_data(), parameters);
  // A copy: read-only, so that an element written to it is not silently lost; set the field.
  array.attr("setflags")(py::arg("write") = false);
  return std::move(array);
}

// The field written into a copy of the parameters from a real number, or any value numpy reads
// as real numbers of the field's shape: never a bool, a complex number or a string.
void writeField(ModelParameters& parameters, const ModelField& field, const py::handle& value) {
  // A scalar goes through realArgument. An array goes through realArray, and its shape must then
  // equal the field's exactly.
  if (field.shape.empty()) {
    const double number = realArgument(value, field.name);
    field.write(parameters, &number, field.name);
    return;
  }
  const auto array = realArray(value, field.name);
  const std::vector<py::ssize_t> shape(array.shape(), array.shape() + array.ndim());
  // A (13,) value for centre_of_mass raises "centre_of_mass must have shape (13, 3), not (13,)".
  if (shape != field.shape) {
    throw py::value_error(std::string(field.name) + " must have shape " + shapeText(field.shape) +
                          ", not " + shapeText(shape));
  }
  field.write(parameters, array.data(), field.name);
}

// This is a linear search of the table by attribute name. An unknown keyword raises TypeError
// listing every field name in table order.
const ModelField& fieldNamed(const std::string& name) {
  for (const ModelField& field : modelFields) {
    if (name == field.name) return field;
  }
  std::string names;
  for (const ModelField& field : modelFields)
    names += std::string(names.empty() ? "" : ", ") + field.name;
  throw py::type_error("Model has no field " + name + "; its fields are " + names);
}

// The parameters with the given fields changed, all checked together, so that fields that must
// change together (a mass and the inertia about the joint) may.
ModelParameters withFields(const ModelParameters& parameters, const py::kwargs& fields) {
  // Every keyword is written into one copy before any model-wide check, so a mass and an inertia
  // that are valid only together both get in. A shape or sign error still raises at once, during
  // its own write.
  ModelParameters changed = parameters;
  for (const auto& item : fields) {
    writeField(changed, fieldNamed(py::str(item.first)), item.second);
  }
  // Validation runs once, after all writes, and the parameters passed in are never modified.
  requireValidModel(changed);
  return changed;
}

// This text is also what __eq__ compares and what pickling stores.
std::string modelJson(const PyModel& model) {
  std::string text;
  writeModelJson(text, model.parameters);
  return text;
}

ModelParameters parametersFromJson(const std::string& text) {
  // readModelJson writes into a copy of the demo's parameters, and any error it reports becomes a
  // ValueError with its message.
  ModelParameters parameters = demoParameters();
  std::string error;
  if (!readModelJson(parameters, error, text)) {
    throw py::value_error(error);
  }
  return parameters;
}

// "the demo's", or which fields differ from the demo's.
std::string describe(const PyModel& model) {
  // Each field of this model and of the demo is read through the same read function, and the
  // flattened values are compared exactly.
  const ModelParameters demo = demoParameters();
  std::string changed;
  for (const ModelField& field : modelFields) {
    // The element count is the product of the shape's extents, which is 1 for a scalar because its
    // shape is empty.
    std::size_t size = 1;
    for (py::ssize_t n : field.shape) size *= static_cast<std::size_t>(n);
    std::vector<double> mine(size), demos(size);
    field.read(mine.data(), model.parameters);
    field.read(demos.data(), demo);
    // gravity_vector only where more than its y, which gravity names, differs.
    const bool named = std::string(field.name) == "gravity_vector" && changed.size() >= 7 &&
                       changed.compare(changed.size() - 7, 7, "gravity") == 0;
    // named holds when the last field listed is gravity, which is the entry just before
    // gravity_vector, so a gravity change is not followed by gravity_vector in the list.
    if (mine != demos && !named) {
      changed += std::string(changed.empty() ? "" : ", ") + field.name;
    }
  }
  // A model with a doubled mass shows as <papercrowd.Model: the demo's but mass>.
  return "<papercrowd.Model: " +
         (changed.empty() ? std::string("the demo's") : "the demo's but " + changed) + ">";
}

}  // namespace

// The problem checkModelParameters reports becomes a ValueError of the form "field: reason".
void requireValidModel(const ModelParameters& parameters) {
  ModelProblem problem;
  if (!checkModelParameters(problem, parameters)) {
    throw py::value_error(problem.field + ": " + problem.reason);
  }
}

// Validation happens before the model is touched, so on failure both parameters and figure stay as
// they were. Afterwards the figure is rebuilt from the accepted parameters, which keeps the two in
// step.
void setModelParameters(PyModel& model, const ModelParameters& parameters) {
  requireValidModel(parameters);
  model.parameters = parameters;
  buildFigureModel(model.figure, parameters);
}

// A failed cast becomes a TypeError naming the argument and the given object's type.
const PyModel& pyModelOf(py::handle model, const char* argument) {
  try {
    return model.cast<const PyModel&>();
  } catch (const py::cast_error&) {
    throw py::type_error(std::string(argument) + " must be a papercrowd.Model, not " +
                         std::string(py::str(py::type::of(model).attr("__name__"))));
  }
}

// None selects the demo's figure; anything else must be a Model, or a TypeError names "model".
const FigureModel& figureModelOf(py::handle model) {
  return model.is_none() ? demoFigureModel() : pyModelOf(model, "model").figure;
}

// Builds and validates a new PyModel, then moves it into a Python object.
py::object makeModel(const ModelParameters& parameters) {
  PyModel model;
  setModelParameters(model, parameters);
  return py::cast(std::move(model));
}

void bindModel(py::module_& module) {
  py::class_<PyModel> model(module, "Model", R"doc(
A figure's parameters: the demo's by default. Crowd, derivatives, joint_torques, energy and
modes take one as model=.

Model() is the demo's figure; Model(mass=..., gravity=...) the demo's with those fields
changed. Each field is a float or a float64 numpy array indexed by joint, in the order of
joint_names (body k turns about joint k). Set a field by assigning the whole array:

    model = papercrowd.Model()
    mass = model.mass.copy(); mass[3] *= 2; model.mass = mass
    model.gravity = 1.62                      # the Moon

The arrays read are read-only copies, so that an element written to one is not lost unseen.
Every change is checked as the tools check a model file: a value that is not finite, a mass
that is not positive, a rotational inertia that is not positive definite or not above
mass * (x^2 + y^2) of its centre of mass, a negative gain, a drive sign other than -1, 0 or 1
raise ValueError naming the field ("bodies.LeftFoot.mass: must be positive, not -1"), and
the model is left as it was. Fields that must change together (a mass and its inertia) are
set together with replace() or the constructor.

Lengths in m, masses in kg, angles in rad, torques in N m. Every body frame has its x axis
along the body, y across it in the plane of motion and z along the joint axes; the base
frame has y up. The tree (13 bodies, parents) is fixed.

Model.from_json(text) and model.to_json() read and write the tools' model file
(papercrowd-trace --print-model, --model FILE). Models compare equal by their values, and
copy, deepcopy and pickle keep every bit.
)doc");
  model
      .def(py::init([](const py::kwargs& fields) {
             PyModel made;
             setModelParameters(made, withFields(demoParameters(), fields));
             return made;
           }),
           "The demo's model, with the given fields (keyword arguments) changed and checked "
           "together.")
      .def(
          "replace",
          [](const PyModel& self, const py::kwargs& fields) {
            // Works on a copy of self.parameters, so self is never changed.
            return makeModel(withFields(self.parameters, fields));
          },
          "A new Model: this one with the given fields (keyword arguments) changed, checked "
          "together; this one is left as it is.")
      .def(
          "scaled_gains",
          [](const PyModel& self, const py::object& factorArgument) {
            // factor goes through realArgument, then NaN, infinities and negatives are rejected; 0
            // is allowed and yields zero gains.
            const double factor = realArgument(factorArgument, "factor");
            if (!std::isfinite(factor) || factor < 0.0) {
              throw py::value_error("factor must be finite and 0 or more, not " +
                                    std::string(py::str(py::float_(factor))));
            }
            // scaleGains fills scaled from this model's parameters, and makeModel then validates
            // the result before wrapping it.
            ModelParameters scaled;
            scaleGains(scaled, self.parameters, factor);
            return makeModel(scaled);
          },
          py::arg("factor"),
          "A new Model with every PD stiffness and damping, and the Torso's damping slope, times "
          "factor (finite, 0 or more); the rest as in this one.")
      .def_static(
          "from_json",
          [](const py::object& text) {
            // The text is parsed over the demo's parameters, then validated again through
            // makeModel.
            return makeModel(parametersFromJson(textArgument(text, "text")));
          },
          py::arg("text"),
          "The Model of a model file's text, as papercrowd-trace --print-model writes it. "
          "ValueError naming the key and why for text that is not JSON, a missing or unknown "
          "key, a wrong shape or an invalid value.")
      .def("to_json", &modelJson,
           "The model file's text for this model, which the tools read with --model FILE; every "
           "number reads back to the same double.")
      .def_property_readonly(
          "joint_names",
          [](const PyModel&) {
            // joint_names reads nothing from the instance, so it is the same list for every model.
            return std::vector<std::string>(jointNames, jointNames + jointCount);
          },
          "The 13 joint (and body) names, in the order of every per-joint array.")
      .def_property_readonly(
          "parents",
          [](const PyModel& self) {
            // The parents come from the built figure, not the parameters, and the array is made
            // read-only like the field arrays.
            py::array_t<int> parents(jointCount);
            for (int k = 0; k < jointCount; ++k)
              parents.mutable_at(k) = self.figure.bodies[k].parent;
            parents.attr("setflags")(py::arg("write") = false);
            return parents;
          },
          "Each body's parent body, -1 for the Torso (hung from the fixed base).")
      .def("__eq__",
           [](const PyModel& self, const py::object& other) -> py::object {
             // Returning NotImplemented for anything that is not a Model lets Python try the other
             // operand's __eq__.
             if (!py::isinstance<PyModel>(other))
               return py::reinterpret_borrow<py::object>(Py_NotImplemented);
             // Two Models are equal exactly when their model-file texts match.
             return py::bool_(modelJson(self) == modelJson(other.cast<const PyModel&>()));
           })
      .def("__repr__", &describe)
      .def("__copy__", [](const PyModel& self) { return PyModel(self); })
      .def("__deepcopy__", [](const PyModel& self, const py::dict&) { return PyModel(self); })
      .def(py::pickle([](const PyModel& self) { return py::make_tuple(modelJson(self)); },
                      [](const py::tuple& state) {
                        // Unpickling goes through the same parse and validation as from_json, from
                        // the single JSON string the pickle stores.
                        PyModel made;
                        setModelParameters(made, parametersFromJson(state[0].cast<std::string>()));
                        return made;
                      }));
  // __hash__ is set to None, so Models, which compare by value and can be changed, cannot be
  // hashed.
  model.attr("__hash__") = py::none();
  // Each table entry gets one property. The lambdas capture a pointer into the namespace-scope
  // table, which lives for the whole program.
  for (const ModelField& field : modelFields) {
    const ModelField* f = &field;
    model.def_property(
        field.name, [f](const PyModel& self) { return readField(*f, self.parameters); },
        [f](PyModel& self, const py::handle& value) {
          // The setter writes into a copy and commits it through setModelParameters, so a rejected
          // value leaves the model unchanged.
          ModelParameters changed = self.parameters;
          writeField(changed, *f, value);
          setModelParameters(self, changed);
        },
        field.doc);
  }

  module.attr("JOINT_NAMES") = std::vector<std::string>(jointNames, jointNames + jointCount);
  module.attr("ROWS") = crowdRows;
  module.attr("COLUMNS") = crowdColumns;
  module.attr("FIGURES") = figureCount;
  module.attr("JOINTS") = jointCount;
  module.attr("TIME_STEP") = timeStep;
  // DRIVE_TORQUE is the demo's value, not that of any Model made later.
  module.attr("DRIVE_TORQUE") = demoFigureModel().driveTorque;
  module.attr("SCHEMES") = std::vector<std::string>(schemeNames, schemeNames + schemeCount);
}
