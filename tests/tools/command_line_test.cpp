// Every program of ours reads its command line through the one option reader: run as real
// programs, each answers --help and --version, and refuses a bad command line with one line on
// standard error that names the problem, and status 2, before doing anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "run_program.h"

namespace {

struct CommandLineCase {
  const char* program;
  const char* helpMentions;  // a default or a value shown by --help
  // Refused command lines; nullptr where the program has no such case. Each comes with the word
  // that its one line on stderr must contain.
  const char* unknown;
  const char* missingValue;
  const char* missingNamed;
  const char* badValue;
  const char* badNamed;
  const char* outOfRange;
  const char* rangeNamed;
  const char* conflicting;
};

const CommandLineCase programs[] = {
    {TRACE_PROGRAM, "--time-step H", "--frobnicate", "--ticks", "--ticks", "--ticks 1x", "1x",
     "--limb-mode 2", "--limb-mode", nullptr},
    {MODES_PROGRAM, "(default 0.0105)", "--frobnicate", "--diagonal 3 --energy", "--energy",
     "--diagonal 4x", "4x", "--torso-mode 5", "--torso-mode", "--bodies --region"},
    {LONG_RUN_PROGRAM, "(default 100000)", "--frobnicate", "--ticks --time-step 0.005", "--ticks",
     "--ticks abc", "abc", "--ticks -5", "--ticks", nullptr},
    {CAPTURE_PROGRAM, "--program PATH", "--frobnicate", "--out /tmp --program", "--program",
     "--program x --out /tmp --seconds soon", "soon", "--program x --out /tmp --frames 0",
     "--frames", nullptr},
    {SOAK_PROGRAM, "(default 300)", "--frobnicate", "--seed", "--seed", "--seconds ten", "ten",
     "--seconds 1", "--seconds", nullptr},
    {MEASURE_LIVE_PROGRAM, "(default 3)", "--frobnicate", "--warm-up", "--warm-up", "--seconds 1s",
     "1s", "--seconds 0", "--seconds", nullptr},
    {SPRITES_PROGRAM, "(default .)", "--frobnicate", nullptr, nullptr, "/tmp extra", "extra",
     nullptr, nullptr, nullptr},
    {TGA_CORPUS_PROGRAM, "corpus or hostile", "--frobnicate", "corpus", "DIR", nullptr, nullptr,
     "mixed /tmp", "KIND", nullptr},
};

// Refusals particular to one program's options, beyond the cases above: each with the word its
// line on stderr must contain. How the reader itself refuses a line is tested on its own
// (tests/command_line/).
struct ParticularRefusal {
  const char* program;
  const char* arguments;
  const char* named;
};

const ParticularRefusal particularRefusals[] = {
    {TRACE_PROGRAM, "--ticks -1", "--ticks"},
    {TRACE_PROGRAM, "--every 0", "--every"},
    {TRACE_PROGRAM, "--record 100", "--record"},
    {MODES_PROGRAM, "--diagonal 19", "--diagonal"},
    {MODES_PROGRAM, "--diagonal -1", "--diagonal"},
    {MODES_PROGRAM, "--diagonal", "--diagonal"},
    {MODES_PROGRAM, "--limb-mode one", "--limb-mode"},
    {MODES_PROGRAM, "--torso-mode 1.5", "--torso-mode"},
    {MODES_PROGRAM, "--energy -3", "--energy"},
    {MODES_PROGRAM, "--time-step 0.2", "--time-step"},
    {LONG_RUN_PROGRAM, "--time-step 0", "--time-step"},
    {TRACE_PROGRAM, "--scheme euler", "--scheme"},
};

std::string nameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

void expectRefused(const char* program, const char* arguments, const char* named) {
  const ProgramRun r = runProgram(program, arguments);
  const std::string call = nameOf(program) + " " + arguments;
  EXPECT_EQ(r.status, 2) << call;
  EXPECT_TRUE(r.out.empty()) << call << ": " << r.out;
  ASSERT_EQ(splitLines(r.err).size(), 1u) << call << ": " << r.err;
  EXPECT_EQ(r.err.rfind(nameOf(program) + ": ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find(named), std::string::npos) << call << ": " << r.err;
}

}  // namespace

TEST(CommandLine, EveryProgramExplainsItselfAndRefusesBadOptions) {
  for (const CommandLineCase& c : programs) {
    const std::string name = nameOf(c.program);
    SCOPED_TRACE(name);
    for (const char* help : {"--help", "-h"}) {
      const ProgramRun r = runProgram(c.program, help);
      EXPECT_EQ(r.status, 0) << help;
      EXPECT_TRUE(r.err.empty()) << r.err;
      EXPECT_EQ(r.out.rfind("usage: " + name, 0), 0u) << r.out;
      EXPECT_NE(r.out.find("output:"), std::string::npos) << r.out;
      EXPECT_NE(r.out.find(c.helpMentions), std::string::npos) << r.out;
      EXPECT_NE(r.out.find(PAPERCROWD_VERSION), std::string::npos) << r.out;
    }
    const ProgramRun version = runProgram(c.program, "--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, name + " (papercrowd) " + PAPERCROWD_VERSION + "\n");

    expectRefused(c.program, c.unknown, c.unknown);
    if (c.missingValue) expectRefused(c.program, c.missingValue, c.missingNamed);
    if (c.badValue) expectRefused(c.program, c.badValue, c.badNamed);
    if (c.outOfRange) expectRefused(c.program, c.outOfRange, c.rangeNamed);
    // The same option joined to its value by '=' is read as that option with that value.
    const std::string joined = c.outOfRange ? c.outOfRange : "";
    if (joined.rfind("--", 0) == 0 && joined.find(' ') != std::string::npos) {
      const std::string withEquals =
          joined.substr(0, joined.find(' ')) + "=" + joined.substr(joined.find(' ') + 1);
      expectRefused(c.program, withEquals.c_str(), c.rangeNamed);
      const ProgramRun r = runProgram(c.program, withEquals);
      EXPECT_EQ(r.err.find("unknown"), std::string::npos) << withEquals << ": " << r.err;
      EXPECT_NE(r.err.find("out of range"), std::string::npos) << withEquals << ": " << r.err;
    }
    if (c.conflicting) expectRefused(c.program, c.conflicting, "cannot be used together");
  }
}

TEST(CommandLine, ParticularBadOptionsAreRefusedToo) {
  for (const ParticularRefusal& c : particularRefusals)
    expectRefused(c.program, c.arguments, c.named);
}

// A long run tells a terminal how far it has got, on standard error: the line stands from the
// start, however short the run, is redrawn at most twice a second, and is cleared before each
// result line and at the end, so that the terminal keeps the results alone. A redirected standard
// error stays empty. `script` gives the program a terminal of its own.
TEST(CommandLine, ALongRunShowsProgressOnATerminalOnly) {
  const ProgramRun redirected = runProgram(LONG_RUN_PROGRAM, "--ticks 100");
  ASSERT_EQ(redirected.status, 0);
  EXPECT_TRUE(redirected.err.empty()) << redirected.err;
  ASSERT_EQ(splitLines(redirected.out).size(), 7u) << redirected.out;

  // 600 ticks of the crowd: a few hundredths of a second on a quiet machine.
  const std::string run = std::string(LONG_RUN_PROGRAM) + " --ticks 100";
  const auto started = std::chrono::steady_clock::now();
  const ProgramRun onTerminal = runProgram("script", "-qec '" + run + "' /dev/null");
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
  ASSERT_EQ(onTerminal.status, 0) << onTerminal.err;

  const std::regex line("\rpapercrowd-long-run: (\\d+) of 600 ticks \\((\\d+) %\\) ");
  std::vector<long> done;
  for (std::sregex_iterator it(onTerminal.out.begin(), onTerminal.out.end(), line), end; it != end;
       ++it)
    done.push_back(std::stol((*it)[1]));
  ASSERT_FALSE(done.empty()) << "no progress line: " << onTerminal.out;
  EXPECT_EQ(done.front(), 0) << "the line is drawn as the run starts";
  EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
  EXPECT_LE(done.size(), 1 + static_cast<std::size_t>(2 * took.count()))
      << "redrawn more than twice a second over " << took.count() << " s";

  // Each drawing, or run of redrawings, is cleared before anything else shows: what is left is
  // the results, the terminal's line ends aside.
  const std::regex cleared("(\rpapercrowd-long-run: \\d+ of 600 ticks \\(\\d+ %\\) )+\r\033\\[K");
  std::string left = std::regex_replace(onTerminal.out, cleared, "");
  left = std::regex_replace(left, std::regex("\r\n"), "\n");
  EXPECT_EQ(left, redirected.out);
}
