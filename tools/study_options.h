#pragma once

// The options that the study tools (trace, modes, long-run) share, written once.

#include <cstdio>
#include <string>

#include "model_file.h"
#include "options.h"
#include "run_settings.h"
#include "time_integration.h"

// A number of magnitude below 1e9 as the shortest "I.FFF" text (at most 17 decimals) that reads
// back as it, made at compile time so that an option's default can be a constant of the dynamics.
struct DecimalText {
  char chars[32];
};

constexpr DecimalText decimalText(double value) {
  DecimalText text = {};
  int at = 0;
  if (value < 0) text.chars[at++] = '-';
  const double x = value < 0 ? -value : value;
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
  for (int i = count - 1; i >= 0; --i) {
    text.chars[at++] = digits[i];
    if (i == decimals && decimals > 0) text.chars[at++] = '.';
  }
  return text;
}

// A setting's name as the tools spell it, "--kebab-case" of its snake_case, made at compile time.
struct OptionName {
  char chars[48];
};

constexpr OptionName optionName(const RunSetting& setting) {
  OptionName option = {};
  option.chars[0] = option.chars[1] = '-';
  int at = 2;
  for (const char* c = setting.name; *c != '\0'; ++c) option.chars[at++] = *c == '_' ? '-' : *c;
  return option;
}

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

// A setting's text as read from the command line and shown by --help: its name, and its default as
// the shortest decimal (a scheme's by name).
struct SettingText {
  OptionName name;
  DecimalText defaultValue;
};

constexpr SettingText settingText(Setting setting) {
  return {optionName(runSetting(setting)), decimalText(runSetting(setting).defaultValue)};
}

inline constexpr SettingText limbModeText = settingText(Setting::LimbMode);
inline constexpr SettingText torsoModeText = settingText(Setting::TorsoMode);
inline constexpr SettingText timeStepText = settingText(Setting::TimeStep);
inline constexpr SettingText schemeText = settingText(Setting::Scheme);

// The tools' option for a setting: its name, kind, range, default and help from the table; the
// value's name in --help is the tool's own.
constexpr OptionSpec settingOption(Setting setting, const SettingText& text,
                                   const char* valueName) {
  const RunSetting& entry = runSetting(setting);
  const bool choice = entry.kind == SettingKind::Choice;
  return {text.name.chars,
          choice                               ? ValueKind::Text
          : entry.kind == SettingKind::Integer ? ValueKind::Integer
                                               : ValueKind::Real,
          valueName,
          choice ? 0 : entry.low,
          choice ? 0 : entry.high,
          choice ? schemeChoices.chars : nullptr,
          choice ? schemeNames[static_cast<int>(entry.defaultValue)] : text.defaultValue.chars,
          0,
          false,
          entry.doc};
}

constexpr OptionSpec limbModeOption = settingOption(Setting::LimbMode, limbModeText, "M");
constexpr OptionSpec torsoModeOption = settingOption(Setting::TorsoMode, torsoModeText, "T");
// The default is the dynamics' timeStep, the demo's fixed step: at it the tools' output is the
// demo's arithmetic to the bit.
constexpr OptionSpec timeStepOption = settingOption(Setting::TimeStep, timeStepText, "H");
constexpr OptionSpec schemeOption = settingOption(Setting::Scheme, schemeText, "NAME");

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
