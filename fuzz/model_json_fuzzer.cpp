// libFuzzer entry for the model file reader: any byte string, read as the text of a model file.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "figure_model.h"
#include "forward_dynamics.h"
#include "initial_momenta.h"
#include "joint_drives.h"
#include "model_file.h"

// An accepted file holds parameters a figure can be built from, writes out as text that reads
// back to the same bits, and gives a figure that can be evaluated.
static void checkAccepted(const ModelParameters& parameters, const std::string& error) {
  ModelProblem problem;
  if (!error.empty() || !checkModelParameters(problem, parameters)) std::abort();
  std::string text, again;
  writeModelJson(text, parameters);
  ModelParameters back = {};
  if (!readModelJson(back, again, text) || std::memcmp(&back, &parameters, sizeof back) != 0) {
    std::abort();
  }
  static FigureModel model;
  static FigureWorkspace workspace;
  buildFigureModel(model, parameters);
  setFigureDrives(workspace.torques, model, 0, 1, 4, 9);
  FigureState q = {}, p, rates = {}, dp, dq;
  q[Torso] = -1.57;
  rates[LeftHand] = 1.0;
  momentaFromRates(model, p, q, rates);
  evaluateDerivatives(model, workspace, p, q, dp, dq);
}

// A refused file leaves the parameters as they were and says why in one line.
static void checkRefused(const ModelParameters& parameters, const ModelParameters& before,
                         const std::string& error) {
  if (error.empty() || error.find('\n') != std::string::npos) std::abort();
  if (std::memcmp(&parameters, &before, sizeof parameters) != 0) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const ModelParameters before = demoParameters();
  ModelParameters parameters = before;
  std::string error;
  if (readModelJson(parameters, error, text)) {
    checkAccepted(parameters, error);
  } else {
    checkRefused(parameters, before, error);
  }
  return 0;
}
