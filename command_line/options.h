#pragma once

// The one command-line reader of our tools: each tool lists its options in a table, and the reader
// checks the arguments against it, answers --help and --version, and reports the first problem as
// one line on standard error.

#include <cstddef>

enum class ValueKind {
  Flag,     // no value: given or not
  Integer,  // a whole decimal number in [low, high]
  Real,     // a decimal number in [low, high]
  Text,     // any non-empty text, or one of choices
};

struct OptionSpec {
  const char* name;          // "--ticks"; a name without the leading dash is a positional argument
  ValueKind kind;            // what its value is
  const char* valueName;     // how help shows the value: "N", "DIR"
  double low, high;          // valid range of an Integer or Real value
  const char* choices;       // valid Text values as "corpus|hostile", or nullptr for any
  const char* defaultValue;  // read as if given when absent; nullptr: none (help says why)
  int exclusiveGroup;        // options sharing a group other than 0 exclude each other
  bool required;             // must be given
  const char* help;          // what it does; help adds the valid values and the default
};

struct ToolSpec {
  const char* name;     // "papercrowd-trace"
  const char* purpose;  // one or more lines on what the tool does
  const char* output;   // what its output's lines and columns mean
  const OptionSpec* options;
  int optionCount;
};

constexpr int maxOptions = 16;

// The value of every option of a ToolSpec, by its index in the table.
struct OptionValues {
  bool given[maxOptions];  // on the command line (a default alone does not count)
  long long integer[maxOptions];
  double real[maxOptions];
  const char* text[maxOptions];
};

// What the tool does after reading its options.
enum class OptionsOutcome {
  Run,       // the options are good: go on
  Answered,  // --help or --version was printed: exit with status 0
  Refused,   // one line on stderr says what is wrong: exit with status 2
};

// Reads argv against the tool's table into values (defaults first, then the arguments).
OptionsOutcome readOptions(OptionValues& values, const ToolSpec& tool, int argc,
                           const char* const* argv);

// The exit status that goes with an outcome other than Run.
int exitStatus(OptionsOutcome outcome);

// Prints the usage text of --help to standard output.
void printUsage(const ToolSpec& tool);

// The table's size, for ToolSpec::optionCount.
template <std::size_t N>
constexpr int countOf(const OptionSpec (&)[N]) {
  return static_cast<int>(N);
}
