// papercrowd-trace run as a separate program: its options, errors and output shape.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"

namespace {

ProgramRun runTrace(const std::string& arguments) { return runProgram(TRACE_PROGRAM, arguments); }

}  // namespace

// A number too large for any integer type is still a number: the refusal says it is out of range.
TEST(Trace, AHugeNumberIsOutOfRangeNotMalformed) {
  for (const char* arguments : {"--ticks 99999999999999999999", "--ticks=99999999999999999999",
                                "--every -99999999999999999999", "--time-step 1e999"}) {
    const ProgramRun r = runTrace(arguments);
    EXPECT_EQ(r.status, 2) << arguments;
    EXPECT_NE(r.err.find("out of range"), std::string::npos) << arguments << ": " << r.err;
  }
}

// The header names the columns with the joints' names, in the order of the values.
const char* const header =
    "# tick record q_Torso q_RightUpperArm q_RightLowerArm q_RightHand q_LeftUpperArm "
    "q_LeftLowerArm q_LeftHand q_RightUpperLeg q_RightLowerLeg q_RightFoot q_LeftUpperLeg "
    "q_LeftLowerLeg q_LeftFoot p_Torso p_RightUpperArm p_RightLowerArm p_RightHand "
    "p_LeftUpperArm p_LeftLowerArm p_LeftHand p_RightUpperLeg p_RightLowerLeg p_RightFoot "
    "p_LeftUpperLeg p_LeftLowerLeg p_LeftFoot";

// A header line, then 100 lines per printed tick: tick, record, 13 angles, 13 momenta, in
// round-trip form. The Torso's angle is the only one not zero at the start.
TEST(Trace, StartStateHasTheDocumentedShape) {
  const ProgramRun r = runTrace("");
  ASSERT_EQ(r.status, 0);
  EXPECT_TRUE(r.err.empty());
  std::vector<std::string> all = splitLines(r.out);
  ASSERT_EQ(all.size(), 101u);
  EXPECT_EQ(all[0], header);
  all.erase(all.begin());
  for (int record = 0; record < 100; ++record) {
    std::istringstream fields(all[record]);
    std::vector<std::string> f;
    for (std::string word; fields >> word;) f.push_back(word);
    ASSERT_EQ(f.size(), 28u);
    EXPECT_EQ(f[0], "0");
    EXPECT_EQ(f[1], std::to_string(record));
    EXPECT_EQ(f[2], "-1.5700000000000001");  // -1.57 in round-trip form
    for (int k = 3; k < 28; ++k) EXPECT_EQ(f[k], "0") << k;
  }
  EXPECT_EQ(r.out.find("  "), std::string::npos);
}

TEST(Trace, EveryPrintsTickZeroEachKthAndTheLast) {
  const ProgramRun r = runTrace("--ticks 7 --every 3 --limb-mode 1 --torso-mode -1");
  ASSERT_EQ(r.status, 0);
  std::vector<std::string> all = splitLines(r.out);
  ASSERT_EQ(all.size(), 401u);
  all.erase(all.begin());
  const char* ticks[] = {"0 ", "3 ", "6 ", "7 "};
  for (int t = 0; t < 4; ++t) {
    for (int record = 0; record < 100; ++record) {
      const std::string prefix = std::string(ticks[t]) + std::to_string(record) + " ";
      EXPECT_EQ(all[100 * t + record].compare(0, prefix.size(), prefix), 0)
          << all[100 * t + record];
    }
  }
  // The same run without --every prints exactly its last block.
  const ProgramRun last = runTrace("--ticks 7 --limb-mode 1 --torso-mode -1");
  ASSERT_EQ(last.status, 0);
  const std::vector<std::string> lastLines = splitLines(last.out);
  ASSERT_EQ(lastLines.size(), 101u);
  for (int record = 0; record < 100; ++record) EXPECT_EQ(lastLines[1 + record], all[300 + record]);
  // The modes matter.
  EXPECT_NE(runTrace("--ticks 7").out, last.out);

  // --record prints that one record's lines of the same run, after the same header; the options
  // read the same joined to their values by '='.
  for (const char* arguments : {"--ticks 7 --every 3 --limb-mode 1 --torso-mode -1 --record 37",
                                "--ticks=7 --every=3 --limb-mode=1 --torso-mode=-1 --record=37"}) {
    const ProgramRun one = runTrace(arguments);
    ASSERT_EQ(one.status, 0) << arguments << ": " << one.err;
    const std::vector<std::string> lines = splitLines(one.out);
    ASSERT_EQ(lines.size(), 5u) << arguments;
    EXPECT_EQ(lines[0], header);
    for (int t = 0; t < 4; ++t) EXPECT_EQ(lines[1 + t], all[100 * t + 37]) << arguments;
  }
}

// 64-bit FNV-1a of the bytes.
static std::uint64_t fnv1a(const std::string& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (unsigned char byte : bytes) {
    hash ^= byte;
    hash *= 0x100000001b3u;
  }
  return hash;
}

// The crowd's states over 200 ticks, to the last bit. Every build (release and sanitizers alike)
// holds its trace to the same hashes, so all of them compute the same arithmetic. A refactoring
// must keep them; a change meant to alter the trajectories puts the hashes printed below into the
// table.
TEST(Trace, TwoHundredTicksHashToThePinnedValues) {
  const struct {
    const char* arguments;
    std::uint64_t hash;
  } runs[] = {
      {"--ticks 200 --every 50", 0xfeec72db0bd8d023u},
      {"--ticks 200 --every 50 --limb-mode 1 --torso-mode -1", 0x691968c3eec30e92u},
  };
  for (const auto& run : runs) {
    const ProgramRun r = runTrace(run.arguments);
    ASSERT_EQ(r.status, 0) << run.arguments;
    ASSERT_EQ(splitLines(r.out).size(), 501u) << run.arguments;
    const std::uint64_t hash = fnv1a(r.out);
    char printed[32];
    std::snprintf(printed, sizeof printed, "0x%016llxu", static_cast<unsigned long long>(hash));
    EXPECT_EQ(hash, run.hash) << "papercrowd-trace " << run.arguments << " now hashes to "
                              << printed;
  }
}
