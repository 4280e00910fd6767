#pragma once

// The options that the study tools (trace, modes, long-run) share, written once.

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
