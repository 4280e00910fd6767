// The option reader against a small table of its own: good command lines give their values, bad
// ones one line on standard error that names the problem, and status 2.
#include "options.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// One of each kind: a count with only a lower bound, a short integer range, a real range, a
// choice, two flags that exclude each other and a positional directory.
const OptionSpec options[] = {
    {"--ticks", ValueKind::Integer, "N", 1, 1e18, nullptr, "100", 0, false, "ticks to run"},
    {"--mode", ValueKind::Integer, "M", -1, 1, nullptr, "0", 0, false, "the drive's turn"},
    {"--step", ValueKind::Real, "H", 1e-6, 0.1, nullptr, "0.001", 0, false, "seconds per step"},
    {"--kind", ValueKind::Text, "KIND", 0, 0, "corpus|hostile", nullptr, 0, false, "what to write"},
    {"--bodies", ValueKind::Flag, nullptr, 0, 0, nullptr, nullptr, 1, false, "the bodies"},
    {"--region", ValueKind::Flag, nullptr, 0, 0, nullptr, nullptr, 1, false, "the region"},
    {"DIR", ValueKind::Text, "DIR", 0, 0, nullptr, ".", 0, false, "where to write"},
};
// Each option's index in the table above, in the same order: values.integer[ticks] and the rest
// are indexed by these, so the two must change together.
enum { ticks, mode, step, kind, bodies, region, dir };
// Its name starts every error line and the usage and version lines checked below.
const ToolSpec tool{"papercrowd-test", "Tests the reader.", "nothing", options, countOf(options)};

// argv from the words of a line, after the program's name.
struct Arguments {
  // words owns the text that argv points at; argv is filled only after every push, since a push
  // could reallocate words and leave earlier c_str pointers dangling.
  std::vector<std::string> words;
  std::vector<const char*> argv;
  explicit Arguments(const std::string& line) {
    words.push_back(tool.name);
    std::string::size_type at = 0;
    // Splits on single spaces: an empty line gives argv with the name alone, and "--ticks 5" gives
    // "--ticks" (up to the space at 7), then "5" (to the end, as substr reads an npos count).
    while (at < line.size()) {
      const std::string::size_type space = line.find(' ', at);
      words.push_back(line.substr(at, space == std::string::npos ? space : space - at));
      at = space == std::string::npos ? line.size() : space + 1;
    }
    for (const std::string& word : words) argv.push_back(word.c_str());
  }
};

// The values point into argv, as a program's do into its own: the arguments live as long as they.
struct Read {
  // Held by pointer, so the strings the values point into stay at one address when the Read is
  // returned.
  std::unique_ptr<Arguments> arguments;
  OptionsOutcome outcome;
  OptionValues values;
  std::string out, err;
};

Read read(const std::string& line, const ToolSpec& spec = tool) {
  // Value-initialised, so outcome and values start zeroed before readOptions fills them.
  Read r{};
  r.arguments = std::make_unique<Arguments>(line);
  const Arguments& arguments = *r.arguments;
  // Both streams are captured around this one call, so out and err hold only what readOptions
  // printed.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  r.outcome =
      readOptions(r.values, spec, static_cast<int>(arguments.argv.size()), arguments.argv.data());
  r.out = testing::internal::GetCapturedStdout();
  r.err = testing::internal::GetCapturedStderr();
  return r;
}

TEST(Options, GoodLinesGiveTheirValuesAndDefaultsFillTheRest) {
  const Read none = read("");
  ASSERT_EQ(none.outcome, OptionsOutcome::Run) << none.err;
  EXPECT_TRUE(none.err.empty());
  EXPECT_EQ(none.values.integer[ticks], 100);
  // An exact compare: the default text "0.001" reads to the same nearest double as the literal.
  EXPECT_EQ(none.values.real[step], 0.001);
  EXPECT_STREQ(none.values.text[dir], ".");
  for (bool given : none.values.given) EXPECT_FALSE(given);

  // The test also shows readOptions filling real and text for each non-flag option: "--ticks 5"
  // gives 5, 5.0 and "5".
  struct Good {
    const char* line;
    int option;
    long long integer;  // for an Integer
    double real;        // for a Real
    const char* text;   // for a Text
  };
  const Good good[] = {
      {"--ticks 5", ticks, 5, 5.0, "5"},
      {"--ticks=5", ticks, 5, 5.0, "5"},
      {"--ticks 999999999999", ticks, 999999999999, 999999999999.0, "999999999999"},
      {"--mode -1", mode, -1, -1.0, "-1"},  // a negative number is a value, not an option
      {"--mode=1", mode, 1, 1.0, "1"},
      {"--step 1e-6", step, 0, 1e-6, "1e-6"},
      {"--step=0.1", step, 0, 0.1, "0.1"},
      {"--kind hostile", kind, 0, 0.0, "hostile"},
      {"--bodies", bodies, 0, 0.0, nullptr},
      {"out/here", dir, 0, 0.0, "out/here"},
      {"-", dir, 0, 0.0, "-"},  // a lone dash is a value
  };
  for (const Good& g : good) {
    SCOPED_TRACE(g.line);
    const Read r = read(g.line);
    ASSERT_EQ(r.outcome, OptionsOutcome::Run) << r.err;
    EXPECT_TRUE(r.err.empty() && r.out.empty());
    // Only the option named on the line counts as given; the rest keep their defaults.
    for (int k = 0; k < tool.optionCount; ++k) EXPECT_EQ(r.values.given[k], k == g.option) << k;
    if (options[g.option].kind == ValueKind::Integer) {
      EXPECT_EQ(r.values.integer[g.option], g.integer);
    }
    if (options[g.option].kind != ValueKind::Flag) {
      EXPECT_EQ(r.values.real[g.option], g.real);
      EXPECT_STREQ(r.values.text[g.option], g.text);
    }
  }
}

TEST(Options, BadLinesAreRefusedWithOneLineThatNamesTheProblem) {
  struct Bad {
    const char* line;
    const char* message;  // after "papercrowd-test: "
  };
  // Options match only by full name (--tick is unknown), a word starting with "--" is never taken
  // as a value, and numbers past long long or double (99999999999999999999, 1e999) are out of
  // range rather than bad values.
  const Bad bad[] = {
      {"--frobnicate", "unknown option '--frobnicate' (papercrowd-test --help lists the options)"},
      {"--tick=5", "unknown option '--tick' (papercrowd-test --help lists the options)"},
      {"--ticks", "--ticks needs a value N"},
      {"--ticks --mode 0", "--ticks needs a value N"},
      {"--ticks=", "bad value '' for --ticks: an empty value"},
      {"--ticks 1x", "bad value '1x' for --ticks: not a whole number"},
      {"--mode 1.5", "bad value '1.5' for --mode: not a whole number"},
      {"--ticks 0", "--ticks is out of range: it must be 1 or more, not '0'"},
      {"--ticks 99999999999999999999",
       "--ticks is out of range: it must be 1 or more, not '99999999999999999999'"},
      {"--mode 2", "--mode is out of range: it must be -1, 0 or 1, not '2'"},
      {"--mode=-2", "--mode is out of range: it must be -1, 0 or 1, not '-2'"},
      {"--step 0.2", "--step is out of range: it must be from 1e-06 to 0.1, not '0.2'"},
      {"--step 1e999", "--step is out of range: it must be from 1e-06 to 0.1, not '1e999'"},
      {"--step abc", "bad value 'abc' for --step: not a number"},
      {"--step nan", "bad value 'nan' for --step: not a number"},
      {"--kind mixed", "--kind must be corpus or hostile, not 'mixed'"},
      {"--kind corpus|hostile", "--kind must be corpus or hostile, not 'corpus|hostile'"},
      {"--bodies --region", "--bodies and --region cannot be used together"},
      {"--bodies=1", "--bodies takes no value"},
      {"one two", "unexpected argument 'two'"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.line);
    const Read r = read(b.line);
    EXPECT_EQ(r.outcome, OptionsOutcome::Refused);
    // Every refusal maps to status 2, prints nothing on standard output and prints exactly one
    // line on standard error.
    EXPECT_EQ(exitStatus(r.outcome), 2);
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_EQ(r.err, std::string("papercrowd-test: ") + b.message + "\n");
  }
}

TEST(Options, ARequiredOptionMustBeGiven) {
  // No default text here, so only a line that gives --out runs.
  const OptionSpec required[] = {
      {"--out", ValueKind::Text, "DIR", 0, 0, nullptr, nullptr, 0, true, "where to write"},
  };
  const ToolSpec spec{"papercrowd-test", "", "", required, countOf(required)};
  const Read missing = read("", spec);
  EXPECT_EQ(missing.outcome, OptionsOutcome::Refused);
  EXPECT_EQ(missing.err, "papercrowd-test: --out is required\n");
  EXPECT_EQ(read("--out x", spec).outcome, OptionsOutcome::Run);
}

TEST(Options, HelpAndVersionAnswerOnStandardOutput) {
  // --help wins even after a good option.
  for (const char* help : {"--help", "-h", "--ticks 5 --help"}) {
    SCOPED_TRACE(help);
    const Read r = read(help);
    EXPECT_EQ(r.outcome, OptionsOutcome::Answered);
    EXPECT_EQ(exitStatus(r.outcome), 0);
    EXPECT_TRUE(r.err.empty()) << r.err;
    EXPECT_EQ(r.out.rfind("usage: papercrowd-test [--ticks N] [--mode M]", 0), 0u) << r.out;
    // The ranges are shown as the table gives them: a lower bound alone as "1 or more", a short
    // integer range listed, a real range with %g-style numbers, and the choices with "or" in place
    // of "|".
    for (const char* shown : {"values: 1 or more (default 100)", "values: -1, 0 or 1 (default 0)",
                              "values: from 1e-06 to 0.1 (default 0.001)",
                              "values: corpus or hostile", "output:\nnothing"}) {
      EXPECT_NE(r.out.find(shown), std::string::npos) << shown << " in\n" << r.out;
    }
  }
  const Read version = read("--version");
  EXPECT_EQ(version.outcome, OptionsOutcome::Answered);
  EXPECT_EQ(version.out.rfind("papercrowd-test (papercrowd) ", 0), 0u) << version.out;
  // The version is a single line: its only newline is the last character.
  EXPECT_EQ(version.out.find('\n'), version.out.size() - 1) << version.out;
}

}  // namespace
