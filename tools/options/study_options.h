#pragma once

// The options that the study tools (trace, modes, long-run) share, written once.

#include "options.h"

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

// The default is the dynamics' timeStep, the demo's fixed step: at it the tools' output is the
// demo's arithmetic to the bit.
constexpr OptionSpec timeStepOption = {
    "--time-step", ValueKind::Real,
    "H",           1e-6,
    0.1,           nullptr,
    "0.0105",      0,
    false,         "seconds per step, two steps a tick (the demo's is 0.0105)"};
