// The crowd step's lane units as built: no fused multiply-add in any of them (one would round a
// product and a sum once where the one-figure step rounds twice), and each in its own width.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "run_program.h"

namespace {

// The disassembly of every member of the dynamics library, by member name.
std::map<std::string, std::vector<std::string>> disassembleLibrary() {
  const ProgramRun run =
      runProgram("'" OBJDUMP "'", "-d --no-show-raw-insn '" DYNAMICS_LIBRARY "'");
  EXPECT_EQ(run.status, 0) << run.err;
  std::map<std::string, std::vector<std::string>> members;
  const std::regex header(R"(^(\S+\.o):\s+file format.*)");
  std::string member;
  for (const std::string& line : splitLines(run.out)) {
    std::smatch match;
    if (std::regex_match(line, match, header)) {
      member = match[1];
    } else if (!member.empty()) {
      members[member].push_back(line);
    }
  }
  return members;
}

struct LaneUnit {
  const char* object;
  const char* widthRegister;  // the register a multiplication of its lanes names
};

// Scalar and packed, of every form: vfmadd132pd, vfnmsub231sd, vfmaddsub213pd, ...
TEST(LaneObjects, NoFusedMultiplyAddAndEachUnitInItsWidth) {
  const auto members = disassembleLibrary();
  const std::regex fused(R"(\tvf(n?m(add|sub)|maddsub|msubadd)\w*\s)");
  const std::regex multiply(R"(\tvmulpd\s.*%([xyz]mm)\d+$)");
  const LaneUnit units[] = {{"crowd_lanes_avx2.cpp.o", "ymm"}, {"crowd_lanes_avx512.cpp.o", "zmm"}};
  for (const auto& [name, lines] : members) {
    for (const std::string& line : lines) {
      ASSERT_FALSE(std::regex_search(line, fused)) << name << " fuses:\n" << line;
    }
  }
  for (const LaneUnit& unit : units) {
    const auto found = members.find(unit.object);
    ASSERT_NE(found, members.end()) << unit.object << " is not in the library";
    int wide = 0;
    for (const std::string& line : found->second) {
      std::smatch match;
      if (std::regex_search(line, match, multiply) && match[1] == unit.widthRegister) ++wide;
    }
    EXPECT_GT(wide, 100) << unit.object << " multiplies few lanes in " << unit.widthRegister;
  }
}

}  // namespace
