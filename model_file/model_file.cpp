/*
 * Reads and writes model parameters as JSON using nlohmann::json. readModelJson parses the text
 * while a DuplicateKeys callback watches for repeated keys. A Reader then walks the value into a
 * fresh ModelParameters, requires every object to have exactly its expected keys, and names the
 * first problem by a dotted path such as gravity.z. checkModelParameters then judges the values,
 * and the caller's parameters change only if everything passes. writeModelJson writes the same
 * layout in a fixed key order, and readModelFile adds file reading and puts the path in front of
 * each message.
 */
#include "model_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "joint_names.h"

namespace {

using Json = nlohmann::json;

// The order in each table is the order in which entries() fills indices, so axisKeys fill 0, 1, 2
// as x, y, z.
const char* const bodyKeys[] = {"mass", "centreOfMass", "rotationalInertia", "jointOffset"};
const char* const jointKeys[] = {"targetAngle", "stiffness", "damping", "limbDriveSign",
                                 "torsoDriveSign"};
const char* const modelKeys[] = {"bodies", "joints", "torsoDampingSlope", "driveTorque", "gravity"};
const char* const axisKeys[] = {"x", "y", "z"};

// A key from the file, fit for one line of a message: as it is when it is a plain name, else
// quoted with control characters and every byte beyond ASCII escaped.
std::string keyName(const std::string& text) {
  // An empty key is never plain, so it is quoted.
  bool plain = !text.empty();
  for (char c : text) {
    plain = plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
  }
  // ensure_ascii escapes every non-ASCII byte, and the replace handler substitutes invalid UTF-8
  // instead of throwing.
  return plain ? text : Json(text).dump(-1, ' ', true, Json::error_handler_t::replace);
}

std::string kindOf(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    default:
      return "a number";
  }
}

std::string oneLine(std::string text) {
  for (char& c : text) {
    // Control bytes become spaces so a parser message stays on one line.
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  return text;
}

// Walks the parsed text into parameters, naming the first thing wrong.
struct Reader {
  // Refers to the caller's string; each fail overwrites it, and every check stops at its first
  // false, so it names the first problem found.
  std::string& error;

  bool fail(const std::string& key, const std::string& why) {
    error = key + ": " + why;
    return false;
  }

  static std::string member(const std::string& key, const std::string& name) {
    // An empty key means the top level: member("", "gravity") is "gravity" and member("gravity",
    // "x") is "gravity.x".
    return key.empty() ? name : key + "." + name;
  }

  // An object with exactly the given members.
  template <std::size_t N>
  bool object(const Json& value, const std::string& key, const char* const (&names)[N]) {
    if (!value.is_object()) {
      return fail(key.empty() ? "the file" : key, "must be an object, not " + kindOf(value));
    }
    // Missing keys are reported before unknown ones, in the order of the table.
    for (const char* name : names) {
      if (!value.contains(name)) return fail(member(key, name), "is missing");
    }
    for (const auto& item : value.items()) {
      bool known = false;
      for (const char* name : names) known = known || item.key() == name;
      // Unknown keys come from the file, so they go through keyName to keep the message on one
      // line.
      if (!known) return fail(member(key, keyName(item.key())), "is not a key of a model file");
    }
    return true;
  }

  bool number(double& out, const Json& value, const std::string& key) {
    if (!value.is_number()) return fail(key, "must be a number, not " + kindOf(value));
    out = value.get<double>();
    return true;
  }

  bool sign(int& out, const Json& value, const std::string& key) {
    double x = 0.0;
    if (!number(x, value, key)) return false;
    // Only exactly -1, 0 or 1 is accepted; 0.5 or 2 is refused, and the value is shown as JSON.
    if (x != -1.0 && x != 0.0 && x != 1.0) {
      return fail(key, "must be -1, 0 or 1, not " + value.dump());
    }
    out = static_cast<int>(x);
    return true;
  }

  template <typename Vector, std::size_t N>
  bool entries(Vector& out, const Json& value, const std::string& key,
               const char* const (&names)[N]) {
    // object() has already confirmed every name exists, which the const value[] lookups below
    // depend on.
    if (!object(value, key, names)) return false;
    for (std::size_t i = 0; i < N; ++i) {
      if (!number(out[i], value[names[i]], member(key, names[i]))) return false;
    }
    return true;
  }

  bool body(BodyParameters& out, const Json& value, const std::string& key) {
    // The chain stops at the first failure, and object() runs first so every later lookup is of a
    // member that exists.
    return object(value, key, bodyKeys) && number(out.mass, value["mass"], key + ".mass") &&
           entries(out.centreOfMass, value["centreOfMass"], key + ".centreOfMass", axisKeys) &&
           entries(out.rotationalInertia, value["rotationalInertia"], key + ".rotationalInertia",
                   inertiaEntryNames) &&
           number(out.jointOffset, value["jointOffset"], key + ".jointOffset");
  }

  bool joint(JointParameters& out, const Json& value, const std::string& key) {
    return object(value, key, jointKeys) &&
           number(out.targetAngle, value["targetAngle"], key + ".targetAngle") &&
           number(out.stiffness, value["stiffness"], key + ".stiffness") &&
           number(out.damping, value["damping"], key + ".damping") &&
           sign(out.limbDriveSign, value["limbDriveSign"], key + ".limbDriveSign") &&
           sign(out.torsoDriveSign, value["torsoDriveSign"], key + ".torsoDriveSign");
  }

  bool model(ModelParameters& out, const Json& value) {
    // bodies and joints must each have exactly one key per joint name, no more and no fewer.
    if (!object(value, "", modelKeys) || !object(value["bodies"], "bodies", jointNames) ||
        !object(value["joints"], "joints", jointNames)) {
      return false;
    }
    // Index k pairs each joint's body with its joint, in jointNames order.
    for (int k = 0; k < jointCount; ++k) {
      const std::string name = jointNames[k];
      if (!body(out.bodies[k], value["bodies"][name], "bodies." + name) ||
          !joint(out.joints[k], value["joints"][name], "joints." + name)) {
        return false;
      }
    }
    return number(out.torsoDampingSlope, value["torsoDampingSlope"], "torsoDampingSlope") &&
           number(out.driveTorque, value["driveTorque"], "driveTorque") &&
           entries(out.gravity, value["gravity"], "gravity", axisKeys);
  }
};

// Finds a key given twice in one object, which the parsed value would keep only once.
struct DuplicateKeys {
  struct OpenObject {
    std::string key;              // where it is, as the messages name keys
    std::set<std::string> names;  // its keys so far
    std::string last;             // the latest of them
  };
  std::vector<OpenObject> open;
  std::string found;  // the duplicate's key, once one is found

  // Returning true for every event keeps all parsed values, so the callback only observes.
  bool operator()(int, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::object_start) {
      // A nested object's path is its parent's path plus the key last seen there, so an object
      // under the top-level key gravity gets the path "gravity".
      open.push_back(
          {open.empty() ? "" : Reader::member(open.back().key, open.back().last), {}, {}});
    } else if (event == Json::parse_event_t::object_end && !open.empty()) {
      open.pop_back();
    } else if (event == Json::parse_event_t::key && !open.empty()) {
      OpenObject& object = open.back();
      object.last = keyName(parsed.get<std::string>());
      // insert returns false for a repeat, and only the first duplicate found is kept.
      if (!object.names.insert(object.last).second && found.empty()) {
        found = Reader::member(object.key, object.last);
      }
    }
    return true;
  }
};

}  // namespace

bool readModelJson(ModelParameters& parameters, std::string& error, const std::string& text) {
  Json value;
  DuplicateKeys duplicates;
  try {
    // std::ref passes the callback by reference so that duplicates.found can be read after
    // parsing.
    value = Json::parse(text, std::ref(duplicates));
  } catch (const Json::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 1, column 2: ..."
    const std::string what = e.what();
    // Keeps only the text after the first "] ", or the whole message when it has none.
    const std::size_t bracket = what.find("] ");
    error = "not JSON: " + oneLine(bracket == std::string::npos ? what : what.substr(bracket + 2));
    return false;
  }
  // A duplicate key is reported before any problem with the shape of the data.
  if (!duplicates.found.empty()) {
    error = duplicates.found + ": is given twice";
    return false;
  }
  // A zeroed copy is filled so that a failure leaves parameters unchanged.
  ModelParameters read = {};
  Reader reader{error};
  if (!reader.model(read, value)) return false;
  ModelProblem problem;
  if (!checkModelParameters(problem, read)) {
    error = problem.field + ": " + problem.reason;
    return false;
  }
  parameters = read;
  return true;
}

void writeModelJson(std::string& text, const ModelParameters& parameters) {
  using Ordered = nlohmann::ordered_json;
  // Builds an object whose i-th key is names[i] and whose value is values[i].
  auto vector = [](const auto& values, const auto& names) {
    Ordered out = Ordered::object();
    for (std::size_t i = 0; i < std::size(names); ++i) out[names[i]] = values[i];
    return out;
  };
  Ordered bodies = Ordered::object(), joints = Ordered::object();
  for (int k = 0; k < jointCount; ++k) {
    const BodyParameters& b = parameters.bodies[k];
    Ordered& body = bodies[jointNames[k]];
    body["mass"] = b.mass;
    body["centreOfMass"] = vector(b.centreOfMass, axisKeys);
    body["rotationalInertia"] = vector(b.rotationalInertia, inertiaEntryNames);
    body["jointOffset"] = b.jointOffset;
    const JointParameters& j = parameters.joints[k];
    Ordered& joint = joints[jointNames[k]];
    joint["targetAngle"] = j.targetAngle;
    joint["stiffness"] = j.stiffness;
    joint["damping"] = j.damping;
    joint["limbDriveSign"] = j.limbDriveSign;
    joint["torsoDriveSign"] = j.torsoDriveSign;
  }
  Ordered model = Ordered::object();
  model["bodies"] = bodies;
  model["joints"] = joints;
  model["torsoDampingSlope"] = parameters.torsoDampingSlope;
  model["driveTorque"] = parameters.driveTorque;
  model["gravity"] = vector(parameters.gravity, axisKeys);
  // Indented by two spaces and ended with a newline.
  text = model.dump(2) + "\n";
}

bool readModelFile(ModelParameters& parameters, std::string& error, const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    error = std::string(path) + ": cannot be opened: " + std::strerror(errno);
    return false;
  }
  std::string text;
  char buffer[65536];
  std::size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, count);
  // ferror tells a read error from end of file, and errno is saved before fclose can change it.
  const bool failed = std::ferror(file) != 0;
  const int readError = errno;
  std::fclose(file);
  if (failed) {
    error = std::string(path) + ": cannot be read: " + std::strerror(readError);
    return false;
  }
  std::string why;
  if (!readModelJson(parameters, why, text)) {
    // For example, "m.json: gravity.z: is missing".
    error = std::string(path) + ": " + why;
    return false;
  }
  return true;
}
