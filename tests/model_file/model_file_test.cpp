#include "model_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The demo's file with one piece of text replaced (the first place it appears).
std::string demoWith(const std::string& from, const std::string& to) {
  std::string text;
  writeModelJson(text, demoParameters());
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The demo's file with the first object under the given key replaced whole.
std::string demoWithObject(const std::string& key, const std::string& to) {
  std::string text;
  writeModelJson(text, demoParameters());
  const std::size_t at = text.find("\"" + key + "\": {");
  const std::size_t end = text.find('}', at);
  EXPECT_NE(at, std::string::npos) << key;
  if (at != std::string::npos) text.replace(at, end + 1 - at, "\"" + key + "\": " + to);
  return text;
}

}  // namespace

// What the writer writes reads back to the same bits, for the demo and for values that only a
// round-trip form keeps (a third, a tiny and a huge number).
TEST(ModelFile, WrittenParametersReadBackToTheSameBits) {
  ModelParameters changed = demoParameters();
  changed.gravity = Vector3{{1.0 / 3.0, -1.62, 0.0}};
  changed.joints[LeftHand].targetAngle = -2.0 / 7.0;
  changed.bodies[RightFoot].rotationalInertia[0] = 1e-300;
  changed.driveTorque = 1.7976931348623157e308;
  changed.joints[RightLowerLeg].torsoDriveSign = -1;
  for (const ModelParameters& given : {demoParameters(), changed}) {
    std::string text, error;
    writeModelJson(text, given);
    ModelParameters read = {};
    ASSERT_TRUE(readModelJson(read, error, text)) << error;
    EXPECT_EQ(std::memcmp(&read, &given, sizeof read), 0);
  }
  // The demo's file names its bodies and joints as the code does, Torso first.
  std::string demo;
  writeModelJson(demo, demoParameters());
  EXPECT_LT(demo.find("\"bodies\""), demo.find("\"Torso\""));
  EXPECT_LT(demo.find("\"Torso\""), demo.find("\"LeftFoot\""));
  EXPECT_NE(demo.find("\"targetAngle\": -1.570796,"), std::string::npos) << demo;
  EXPECT_NE(demo.find("\"y\": -9.80665"), std::string::npos);
}

// One table of refused files: each gets one line that names the key and says why, and leaves the
// parameters as they were.
TEST(ModelFile, BadFilesAreRefusedNamingTheKeyAndWhy) {
  struct Case {
    const char* what;
    std::string text;
    const char* message;  // the start of the line
  };
  const Case cases[] = {
      {"empty", "", "not JSON: "},
      {"not JSON", "mass: 2", "not JSON: "},
      {"cut short", demoWith("\"gravity\"", "").substr(0, 200), "not JSON: "},
      {"an overflowing number", demoWith("\"driveTorque\": 100.0", "\"driveTorque\": 1e999"),
       "not JSON: "},
      {"an array", "[1, 2]", "the file: must be an object, not an array"},
      {"a missing key", demoWith("\"driveTorque\": 100.0,", ""), "driveTorque: is missing"},
      {"a missing body", demoWith("\"LeftFoot\": {", "\"LeftToe\": {"),
       "bodies.LeftFoot: is missing"},
      {"a missing joint key", demoWith("\"limbDriveSign\": 0,", ""),
       "joints.Torso.limbDriveSign: is missing"},
      {"an unknown key", demoWith("\"driveTorque\"", "\"wind\": 3, \"driveTorque\""),
       "wind: is not a key of a model file"},
      {"an unknown key with odd characters",
       demoWith("\"driveTorque\"", "\"a\\nb\": 3, \"driveTorque\""),
       "\"a\\nb\": is not a key of a model file"},
      {"a key given twice", demoWith("\"mass\": 2.0,", "\"mass\": 2.0, \"mass\": 3.0,"),
       "bodies.Torso.mass: is given twice"},
      {"a number as a string", demoWith("\"mass\": 2.0", "\"mass\": \"2\""),
       "bodies.Torso.mass: must be a number, not a string"},
      {"a vector as an array", demoWithObject("gravity", "[0, -9.8, 0]"),
       "gravity: must be an object, not an array"},
      {"an inertia as a number", demoWithObject("rotationalInertia", "0.3"),
       "bodies.Torso.rotationalInertia: must be an object, not a number"},
      {"a null", demoWith("\"jointOffset\": 0.0", "\"jointOffset\": null"),
       "bodies.Torso.jointOffset: must be a number, not null"},
      {"a sign of one half", demoWith("\"torsoDriveSign\": 1", "\"torsoDriveSign\": 0.5"),
       "joints.Torso.torsoDriveSign: must be -1, 0 or 1, not 0.5"},
      {"a negative mass", demoWith("\"mass\": 2.0", "\"mass\": -2"),
       "bodies.Torso.mass: must be positive, not -2"},
      {"gravity off the plane", demoWith("\"z\": 0.0\n  }\n}", "\"z\": 1.0\n  }\n}"),
       "gravity.z: must be 0"},
  };
  for (const Case& c : cases) {
    ModelParameters parameters = demoParameters();
    parameters.driveTorque = 12.5;  // to see that a refusal leaves it as it was
    std::string error;
    EXPECT_FALSE(readModelJson(parameters, error, c.text)) << c.what;
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.what << ": '" << error << "'";
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.what << ": '" << error << "'";
    EXPECT_EQ(parameters.driveTorque, 12.5) << c.what;
  }
}

// A file by name: a missing file is named, a good one read.
TEST(ModelFile, AFileIsReadByNameOrNamedInTheRefusal) {
  ModelParameters parameters = {};
  std::string error;
  EXPECT_FALSE(readModelFile(parameters, error, "/nonexistent/lunar.json"));
  EXPECT_EQ(error.rfind("/nonexistent/lunar.json: cannot be opened: ", 0), 0u) << error;

  const std::string path = ::testing::TempDir() + "model_file_test.json";
  std::string text;
  writeModelJson(text, demoParameters());
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs(demoWith("\"y\": -9.80665", "\"y\": -1.62").c_str(), file);
  std::fclose(file);
  ASSERT_TRUE(readModelFile(parameters, error, path.c_str())) << error;
  EXPECT_EQ(parameters.gravity[1], -1.62);
  EXPECT_EQ(parameters.bodies[Torso].mass, 2.0);

  file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs(demoWith("\"mass\": 2.0", "\"mass\": 0").c_str(), file);
  std::fclose(file);
  EXPECT_FALSE(readModelFile(parameters, error, path.c_str()));
  EXPECT_EQ(error, path + ": bodies.Torso.mass: must be positive, not 0");
  std::remove(path.c_str());
}
