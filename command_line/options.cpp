/*
 * Reads a tool's command line against its table of option specs into OptionValues. Defaults are
 * read first. Then each argument either names an option, whose value follows it or joins it after
 * '=', or fills the next unfilled positional slot. --help and --version answer at once. Every
 * value is checked by its kind and range, and each failure prints one line on stderr. Exclusive
 * groups are checked as arguments arrive and required options at the end. printUsage builds the
 * help from the same table, and exitStatus maps a refusal to 2.
 */
#include "options.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "parse_integer.h"
#include "version.h"

// A spec whose name has no leading dash, such as "DIR", is positional; nextPositional fills these
// in table order.
static bool isPositional(const OptionSpec& spec) { return spec.name[0] != '-'; }

// "0 or 1", "-1, 0 or 1", "0 or more", "1e-06 to 0.1", "corpus or hostile".
static std::string validValues(const OptionSpec& spec) {
  char buffer[96];
  switch (spec.kind) {
    case ValueKind::Flag:
      return "";
    case ValueKind::Integer: {
      const long long low = static_cast<long long>(spec.low);
      // A high bound of 1e15 or more counts as unbounded, so only the low end is named.
      if (spec.high >= 1e15) {
        std::snprintf(buffer, sizeof buffer, "%lld or more", low);
        return buffer;
      }
      const long long high = static_cast<long long>(spec.high);
      // A range of more than four values is written as its ends: low 0, high 10 gives "from 0 to
      // 10".
      if (high - low > 3) {
        std::snprintf(buffer, sizeof buffer, "from %lld to %lld", low, high);
        return buffer;
      }
      std::string list;
      // Shorter ranges are listed in full: low -1, high 1 adds "-1" and ", ", then "0" and " or ",
      // then "1", giving "-1, 0 or 1".
      for (long long v = low; v <= high; ++v) {
        list += std::to_string(v);
        if (v + 1 < high) list += ", ";
        if (v + 1 == high) list += " or ";
      }
      return list;
    }
    case ValueKind::Real:
      std::snprintf(buffer, sizeof buffer, "from %g to %g", spec.low, spec.high);
      return buffer;
    case ValueKind::Text:
      break;
  }
  // Text choices are shown with each '|' turned into " or "; a Text option without choices gets no
  // values note.
  if (spec.choices == nullptr) return "";
  std::string list = spec.choices;
  for (std::size_t bar; (bar = list.find('|')) != std::string::npos;) list.replace(bar, 1, " or ");
  return list;
}

// Walks the '|'-separated list and matches whole entries only, comparing length first, so "corp"
// does not match "corpus".
static bool isChoice(const char* choices, const char* text) {
  const std::size_t length = std::strlen(text);
  for (const char* at = choices; *at != '\0';) {
    const char* bar = std::strchr(at, '|');
    const std::size_t size = bar ? static_cast<std::size_t>(bar - at) : std::strlen(at);
    if (size == length && std::strncmp(at, text, size) == 0) return true;
    at += bar ? size + 1 : size;
  }
  return false;
}

// "123", "-45": a sign and decimal digits only, however many.
static bool isDecimalDigits(const char* text) {
  if (*text == '+' || *text == '-') ++text;
  if (*text == '\0') return false;
  for (; *text != '\0'; ++text) {
    if (*text < '0' || *text > '9') return false;
  }
  return true;
}

// Reads one value into slot k; on failure writes the one line on stderr and returns false.
static bool readValue(OptionValues& values, const ToolSpec& tool, int k, const char* text) {
  const OptionSpec& spec = tool.options[k];
  const char* what = nullptr;
  bool inRange = true;
  // An empty value is refused before any parse, so "--ticks=" fails as "an empty value" whatever
  // the kind.
  if (*text == '\0') {
    what = "an empty value";
  } else if (spec.kind == ValueKind::Integer) {
    long long number = 0;
    if (!parseInteger(number, text, LLONG_MIN, LLONG_MAX)) {
      // Digits alone that do not fit a long long are a whole number, only too large.
      if (isDecimalDigits(text)) {
        inRange = false;
      } else {
        what = "not a whole number";
      }
    } else {
      // The range is checked in double against spec.low and spec.high. The number lands in both
      // the integer and real slots before the verdict is acted on.
      inRange = static_cast<double>(number) >= spec.low && static_cast<double>(number) <= spec.high;
      values.integer[k] = number;
      values.real[k] = static_cast<double>(number);
    }
  } else if (spec.kind == ValueKind::Real) {
    char* end = nullptr;
    // errno is cleared so that ERANGE afterwards can only come from this strtod: "1e400" is
    // reported as out of range, not as "not a number".
    errno = 0;
    const double number = std::strtod(text, &end);
    // Trailing text, nothing parsed, or a NaN is refused outright; an infinity goes to the
    // out-of-range branch below.
    if (*end != '\0' || end == text || std::isnan(number)) {
      what = "not a number";
    } else if (errno == ERANGE || !std::isfinite(number)) {
      inRange = false;
    } else {
      inRange = number >= spec.low && number <= spec.high;
      values.real[k] = number;
    }
  } else if (spec.choices != nullptr) {
    inRange = isChoice(spec.choices, text);
  }
  if (what != nullptr) {
    std::fprintf(stderr, "%s: bad value '%s' for %s: %s\n", tool.name, text, spec.name, what);
    return false;
  }
  // Numbers outside their bounds get the "out of range" wording; text outside its choices gets the
  // plainer line below. Flags never reach this, since readOptions reads no value for them.
  if (!inRange && spec.kind != ValueKind::Text) {
    std::fprintf(stderr, "%s: %s is out of range: it must be %s, not '%s'\n", tool.name, spec.name,
                 validValues(spec).c_str(), text);
    return false;
  }
  if (!inRange) {
    std::fprintf(stderr, "%s: %s must be %s, not '%s'\n", tool.name, spec.name,
                 validValues(spec).c_str(), text);
    return false;
  }
  values.text[k] = text;
  return true;
}

// A lone dash and negative numbers are values; anything else that starts with a dash is an option.
static bool looksLikeOption(const char* argument) {
  // A lone "-" is a value. Anything strtod reads to its end, such as "-5", "-2.5e-3" or "-inf", is
  // a value too; "-x" and "--ticks" are options.
  if (argument[0] != '-' || argument[1] == '\0') return false;
  char* end = nullptr;
  std::strtod(argument, &end);
  return *end != '\0';
}

static int findOption(const ToolSpec& tool, const char* name) {
  for (int k = 0; k < tool.optionCount; ++k) {
    if (!isPositional(tool.options[k]) && std::strcmp(tool.options[k].name, name) == 0) return k;
  }
  return -1;
}

static int nextPositional(const ToolSpec& tool, const OptionValues& values) {
  for (int k = 0; k < tool.optionCount; ++k) {
    if (isPositional(tool.options[k]) && !values.given[k]) return k;
  }
  return -1;
}

// One line on stderr when option k shares its group with one given before it.
static bool conflicts(const ToolSpec& tool, const OptionValues& values, int k) {
  const int group = tool.options[k].exclusiveGroup;
  if (group == 0) return false;
  for (int j = 0; j < tool.optionCount; ++j) {
    if (j != k && values.given[j] && tool.options[j].exclusiveGroup == group) {
      std::fprintf(stderr, "%s: %s and %s cannot be used together\n", tool.name,
                   tool.options[j].name, tool.options[k].name);
      return true;
    }
  }
  return false;
}

OptionsOutcome readOptions(OptionValues& values, const ToolSpec& tool, int argc,
                           const char* const* argv) {
  // Defaults pass through readValue, so they are parsed like typed values. Their result is
  // ignored, and given stays false, so a default neither conflicts nor satisfies required.
  values = OptionValues{};
  for (int k = 0; k < tool.optionCount; ++k) {
    if (tool.options[k].defaultValue != nullptr) {
      readValue(values, tool, k, tool.options[k].defaultValue);
    }
  }
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    // --help and --version answer wherever they stand, but only if no earlier argument was
    // refused.
    if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
      printUsage(tool);
      return OptionsOutcome::Answered;
    }
    if (std::strcmp(argument, "--version") == 0) {
      std::printf("%s (papercrowd) %s\n", tool.name, PAPERCROWD_VERSION);
      return OptionsOutcome::Answered;
    }
    int k = -1;
    const char* value = argument;
    if (looksLikeOption(argument)) {
      // "--ticks=5" as GNU tools take it: the name before the first '=', the value after it.
      const char* equals = argument[1] == '-' ? std::strchr(argument, '=') : nullptr;
      const std::string name =
          equals != nullptr ? std::string(argument, equals) : std::string(argument);
      k = findOption(tool, name.c_str());
      if (k < 0) {
        std::fprintf(stderr, "%s: unknown option '%s' (%s --help lists the options)\n", tool.name,
                     name.c_str(), tool.name);
        return OptionsOutcome::Refused;
      }
      // A flag given as "--name=value" is refused rather than having its value ignored.
      if (tool.options[k].kind == ValueKind::Flag && equals != nullptr) {
        std::fprintf(stderr, "%s: %s takes no value\n", tool.name, name.c_str());
        return OptionsOutcome::Refused;
      }
      if (equals != nullptr) {
        value = equals + 1;
      } else if (tool.options[k].kind != ValueKind::Flag) {
        // The next argument is the value, unless there is none or it is an option itself.
        if (i + 1 >= argc || looksLikeOption(argv[i + 1])) {
          std::fprintf(stderr, "%s: %s needs a value %s\n", tool.name, argument,
                       tool.options[k].valueName);
          return OptionsOutcome::Refused;
        }
        value = argv[++i];
      }
    } else {
      k = nextPositional(tool, values);
      if (k < 0) {
        std::fprintf(stderr, "%s: unexpected argument '%s'\n", tool.name, argument);
        return OptionsOutcome::Refused;
      }
    }
    // The same option given twice never conflicts with itself, since j != k; its later value
    // overwrites the earlier one.
    if (conflicts(tool, values, k)) return OptionsOutcome::Refused;
    if (tool.options[k].kind != ValueKind::Flag && !readValue(values, tool, k, value)) {
      return OptionsOutcome::Refused;
    }
    // given is set only after the value is accepted, so nextPositional moves past a slot only once
    // it is filled.
    values.given[k] = true;
  }
  for (int k = 0; k < tool.optionCount; ++k) {
    if (tool.options[k].required && !values.given[k]) {
      std::fprintf(stderr, "%s: %s is required\n", tool.name, tool.options[k].name);
      return OptionsOutcome::Refused;
    }
  }
  return OptionsOutcome::Run;
}

// Answered and Run both exit 0; only Refused gives 2.
int exitStatus(OptionsOutcome outcome) { return outcome == OptionsOutcome::Refused ? 2 : 0; }

// "--ticks N", "DIR".
static std::string invocation(const OptionSpec& spec) {
  std::string text = spec.name;
  if (!isPositional(spec) && spec.kind != ValueKind::Flag)
    text += std::string(" ") + spec.valueName;
  return text;
}

void printUsage(const ToolSpec& tool) {
  std::string synopsis = std::string("usage: ") + tool.name;
  for (int k = 0; k < tool.optionCount; ++k) {
    const OptionSpec& spec = tool.options[k];
    // Required options appear bare in the synopsis, others in brackets: "usage: tool DIR [--ticks
    // N]".
    synopsis += spec.required ? " " + invocation(spec) : " [" + invocation(spec) + "]";
  }
  std::printf("%s\n\n%s\n\noptions (a value follows its option, or joins it as --name=value):\n",
              synopsis.c_str(), tool.purpose);
  for (int k = 0; k < tool.optionCount; ++k) {
    const OptionSpec& spec = tool.options[k];
    std::string line = "  " + invocation(spec);
    // Pads each invocation to column 22 so the help texts line up, with at least one space after a
    // longer one. The hand-written -h and --version lines below use the same column.
    line.resize(line.size() < 22 ? 22 : line.size() + 1, ' ');
    line += spec.help;
    const std::string valid = validValues(spec);
    if (!valid.empty()) line += "; values: " + valid;
    if (spec.defaultValue != nullptr) line += std::string(" (default ") + spec.defaultValue + ")";
    if (spec.required) line += " (required)";
    std::printf("%s\n", line.c_str());
  }
  std::printf("  -h, --help          this help\n");
  std::printf("  --version           the version\n\n");
  std::printf("output:\n%s\n\n%s (papercrowd) %s\n", tool.output, tool.name, PAPERCROWD_VERSION);
}
