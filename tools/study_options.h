#pragma once

// The options that the study tools (trace, modes, long-run) share, written once.

#include <cstdio>
#include <string>

#include "model_file.h"
#include "options.h"
#include "time_integration.h"

constexpr OptionSpec limbModeOption = {"--limb-mode",
                                       ValueKind::Integer,
                                       "M",
                                       0,
                                       1,
                                       nullptr,
                                       "0",
                                       0,
                                       false,
                                       "limb drives on diagonals 10..18 (0) or 0..9 (1)"};

constexpr OptionSpec torsoModeOption = {
    "--torso-mode",
    ValueKind::Integer,
    "T",
    -1,
    1,
    nullptr,
    "0",
    0,
    false,
    "torso drive turning one way (-1), off (0) or the other way (1)"};

// A positive number below 1e9 as the shortest "I.FFF" text (at most 17 decimals) that reads back
// as it, made at compile time so that an option's default can be a constant of the dynamics.
struct DecimalText {
  char chars[32];
};

constexpr DecimalText decimalText(double x) {
  DecimalText text = {};
  long long scale = 1;
  long long scaled = 0;
  int decimals = 0;
  for (; decimals <= 17; ++decimals, scale *= 10) {
    scaled = static_cast<long long>(x * static_cast<double>(scale) + 0.5);
    if (static_cast<double>(scaled) / static_cast<double>(scale) == x) break;
  }
  char digits[32] = {};
  int count = 0;
  for (long long rest = scaled; rest > 0 || count <= decimals; rest /= 10)
    digits[count++] = static_cast<char>('0' + rest % 10);
  int at = 0;
  for (int i = count - 1; i >= 0; --i) {
    text.chars[at++] = digits[i];
    if (i == decimals && decimals > 0) text.chars[at++] = '.';
  }
  return text;
}

// The default is the dynamics' timeStep, the demo's fixed step: at it the tools' output is the
// demo's arithmetic to the bit.
inline constexpr DecimalText timeStepText = decimalText(timeStep);

constexpr OptionSpec timeStepOption = {
    "--time-step",
    ValueKind::Real,
    "H",
    1e-6,
    0.1,
    nullptr,
    timeStepText.chars,
    0,
    false,
    "seconds per step, two steps a tick (the default is the demo's)"};

// The scheme names as the option reader's choices, "demo|heun|...", made at compile time from the
// dynamics' own list.
struct SchemeChoices {
  char chars[64];
};

constexpr SchemeChoices joinSchemeNames() {
  SchemeChoices choices = {};
  int at = 0;
  for (int i = 0; i < schemeCount; ++i) {
    if (i > 0) choices.chars[at++] = '|';
    for (const char* c = schemeNames[i]; *c != '\0'; ++c) choices.chars[at++] = *c;
  }
  return choices;
}
inline constexpr SchemeChoices schemeChoices = joinSchemeNames();

constexpr OptionSpec schemeOption = {"--scheme",
                                     ValueKind::Text,
                                     "NAME",
                                     0,
                                     0,
                                     schemeChoices.chars,
                                     schemeNames[static_cast<int>(Scheme::Demo)],
                                     0,
                                     false,
                                     "how a tick (two steps of H) advances each figure"};

constexpr OptionSpec modelOption = {"--model",
                                    ValueKind::Text,
                                    "FILE",
                                    0,
                                    0,
                                    nullptr,
                                    nullptr,
                                    0,
                                    false,
                                    "the figure's model file, JSON (default: the demo's; "
                                    "papercrowd-trace --print-model writes it)"};

// The scheme the --scheme value names (the reader has checked it is one).
inline Scheme chosenScheme(const char* name) {
  Scheme scheme = Scheme::Demo;
  findScheme(scheme, name);
  return scheme;
}

// The model the options ask for: the file's given, else the demo's. A file that cannot be read or
// holds no usable model gets one line on stderr, "TOOL: FILE: KEY: why", and false: the tool
// exits with status 2.
inline bool readChosenModel(ModelParameters& parameters, const char* toolName, const char* path) {
  parameters = demoParameters();
  std::string error;
  if (path != nullptr && !readModelFile(parameters, error, path)) {
    std::fprintf(stderr, "%s: %s\n", toolName, error.c_str());
    return false;
  }
  return true;
}
