// The study tools with a model file of one's own and another scheme: --model, --scheme and
// papercrowd-trace --print-model, run as programs; what they step is checked against the dynamics
// stepped here.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "figure_step.h"
#include "forward_dynamics.h"
#include "initial_momenta.h"
#include "model_file.h"
#include "run_program.h"

namespace {

const char* const tools[] = {TRACE_PROGRAM, LONG_RUN_PROGRAM, MODES_PROGRAM};

std::string writeFile(const std::string& name, const std::string& text) {
  const std::string path = ::testing::TempDir() + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  EXPECT_NE(file, nullptr) << path;
  if (file != nullptr) {
    std::fputs(text.c_str(), file);
    std::fclose(file);
  }
  return path;
}

// The demo's model file, as the trace prints it, with the first `from` replaced by `to`.
std::string printedModelWith(const std::string& from, const std::string& to) {
  std::string text = runProgram(TRACE_PROGRAM, "--print-model").out;
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Record 0 of a trace's last tick, as the trace prints it, stepped here with stepFigure.
std::string recordZeroStepped(const ModelParameters& parameters, Scheme scheme, double h,
                              int ticks) {
  static FigureModel model;
  static FigureWorkspace workspace;
  buildFigureModel(model, parameters);
  FigureState q = {}, p, rest = {};
  q[Torso] = -1.57;
  momentaFromRates(model, p, q, rest);
  for (int tick = 0; tick < ticks; ++tick) {
    stepFigure(model, workspace, p, q, 0, 0, 0, 0, scheme, h);
  }
  std::string line = std::to_string(ticks) + " 0";
  char number[32];
  for (const FigureState* s : {&q, &p}) {
    for (int k = 0; k < jointCount; ++k) {
      std::snprintf(number, sizeof number, " %.17g", (*s)[k]);
      line += number;
    }
  }
  return line;
}

}  // namespace

// The printed model is the demo's: read back with --model it steps the crowd to the trace's own
// bits, and printed again it is the same text.
TEST(ModelAndScheme, ThePrintedModelIsTheDemosFile) {
  const ProgramRun printed = runProgram(TRACE_PROGRAM, "--print-model");
  ASSERT_EQ(printed.status, 0) << printed.err;
  EXPECT_TRUE(printed.err.empty());
  const std::string path = writeFile("demo-model.json", printed.out);
  EXPECT_EQ(runProgram(TRACE_PROGRAM, "--print-model --model " + path).out, printed.out);
  const ProgramRun fromFile =
      runProgram(TRACE_PROGRAM, "--ticks 60 --torso-mode 1 --model " + path);
  ASSERT_EQ(fromFile.status, 0) << fromFile.err;
  EXPECT_EQ(fromFile.out, runProgram(TRACE_PROGRAM, "--ticks 60 --torso-mode 1").out);
  EXPECT_EQ(runProgram(TRACE_PROGRAM, "--ticks 20 --scheme demo").out,
            runProgram(TRACE_PROGRAM, "--ticks 20").out);
}

// A model file and a scheme reach the stepping: record 0 of the trace is the figure stepped here
// with that model and scheme, and every scheme gives another trace.
TEST(ModelAndScheme, TheTraceStepsTheFilesModelWithTheScheme) {
  const std::string lunar =
      writeFile("lunar.json", printedModelWith("\"y\": -9.80665", "\"y\": -1.62"));
  ModelParameters parameters = demoParameters();
  parameters.gravity[1] = -1.62;
  std::vector<std::string> lastLines;
  for (int s = 0; s < schemeCount; ++s) {
    const std::string arguments = std::string("--ticks 25 --record 0 --time-step 0.008 --scheme ") +
                                  schemeNames[s] + " --model " + lunar;
    const ProgramRun r = runProgram(TRACE_PROGRAM, arguments);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = splitLines(r.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], recordZeroStepped(parameters, static_cast<Scheme>(s), 0.008, 25))
        << schemeNames[s];
    for (const std::string& other : lastLines) EXPECT_NE(lines[1], other) << schemeNames[s];
    lastLines.push_back(lines[1]);
  }
  EXPECT_NE(lastLines[0], recordZeroStepped(demoParameters(), Scheme::Demo, 0.008, 25));

  // The other two tools take them as well, and the model changes what they find.
  const ProgramRun modes = runProgram(MODES_PROGRAM, "--scheme rk4 --model " + lunar);
  ASSERT_EQ(modes.status, 0) << modes.err;
  EXPECT_NE(modes.out, runProgram(MODES_PROGRAM, "--scheme rk4").out);
  const ProgramRun longRun =
      runProgram(LONG_RUN_PROGRAM, "--ticks 20 --scheme semi-implicit-euler --model " + lunar);
  ASSERT_EQ(longRun.status, 0) << longRun.err;
  EXPECT_EQ(splitLines(longRun.out).size(), 7u);
}

// A bad model file or scheme: nothing on standard output, one line on standard error that names
// the tool, the file, the key and why, and status 2, from each of the three tools.
TEST(ModelAndScheme, BadFilesAndSchemesGetOneLineAndStatusTwo) {
  struct Case {
    const char* what;
    std::string file;      // written to a file of this case's own, "" for none
    std::string argument;  // the option, the file's path appended when there is one
    std::string says;      // in the line after the file's name
  };
  const Case cases[] = {
      {"a missing file", "", "--model /nonexistent/model.json",
       "/nonexistent/model.json: cannot be opened"},
      {"not JSON", "gravity = lunar", "--model ", ": not JSON: "},
      {"a missing key", printedModelWith("\"driveTorque\": 100.0,", ""), "--model ",
       ": driveTorque: is missing"},
      {"an unknown key", printedModelWith("\"driveTorque\"", "\"wind\": 1, \"driveTorque\""),
       "--model ", ": wind: is not a key of a model file"},
      {"a wrong shape", printedModelWith("\"stiffness\": 50.0", "\"stiffness\": [50]"), "--model ",
       ": joints.Torso.stiffness: must be a number, not an array"},
      {"an invalid value", printedModelWith("\"mass\": 2.0", "\"mass\": -2.0"), "--model ",
       ": bodies.Torso.mass: must be positive, not -2"},
      {"an unknown scheme", "", "--scheme euler",
       "--scheme must be demo or heun or semi-implicit-euler or rk4 or implicit, not 'euler'"},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string argument = c.argument;
    std::string path;
    if (!c.file.empty()) {
      path = writeFile("bad-model-" + std::to_string(n++) + ".json", c.file);
      argument += path;
    }
    for (const char* tool : tools) {
      const ProgramRun r = runProgram(tool, argument);
      const std::string name = std::string(tool).substr(std::string(tool).rfind('/') + 1);
      EXPECT_EQ(r.status, 2) << name << ", " << c.what;
      EXPECT_TRUE(r.out.empty()) << name << ", " << c.what;
      ASSERT_EQ(splitLines(r.err).size(), 1u) << name << ", " << c.what << ": " << r.err;
      EXPECT_EQ(r.err.rfind(name + ": " + path + c.says, 0), 0u)
          << name << ", " << c.what << ": " << r.err;
    }
  }
}

// A step far beyond every explicit scheme's bound: the states overflow and turn non-finite, and
// the tools still step on and report it, the long run counting the figures that are no longer
// finite. The scheme implicit in the PD torques stays bounded at that step, and is reported so.
TEST(ModelAndScheme, ABlowUpIsReportedNotACrash) {
  for (int s = 0; s < schemeCount; ++s) {
    const bool blowsUp = static_cast<Scheme>(s) != Scheme::Implicit;
    const std::string scheme = std::string(" --scheme ") + schemeNames[s];
    const ProgramRun longRun = runProgram(LONG_RUN_PROGRAM, "--ticks 300 --time-step 0.1" + scheme);
    ASSERT_EQ(longRun.status, 0) << scheme << ": " << longRun.err;
    const std::vector<std::string> lines = splitLines(longRun.out);
    ASSERT_EQ(lines.size(), 7u) << scheme;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      std::istringstream fields(lines[i]);
      std::vector<std::string> f;
      for (std::string word; fields >> word;) f.push_back(word);
      ASSERT_EQ(f.size(), 9u) << lines[i];
      EXPECT_EQ(f[3], blowsUp ? "NO" : "yes") << scheme << ": " << lines[i];
      EXPECT_EQ(std::stoi(f[8]) > 0, blowsUp) << scheme << ": " << lines[i];
    }
    const ProgramRun trace =
        runProgram(TRACE_PROGRAM, "--ticks 300 --time-step 0.1 --record 12" + scheme);
    ASSERT_EQ(trace.status, 0) << scheme << ": " << trace.err;
    // NaN, of either sign: which operand's NaN an operation passes on is the compiler's choice.
    EXPECT_EQ(trace.out.find("nan ") != std::string::npos, blowsUp) << scheme;
    EXPECT_EQ(runProgram(MODES_PROGRAM, "--time-step 0.1" + scheme).status, 0) << scheme;
  }
}
