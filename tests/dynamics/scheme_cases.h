#pragma once

// The cases the lane tests run through: every scheme of the table, at every lane width a crowd
// steps at, with readable test names.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "time_integration.h"

// Every scheme, in the table's order; where `stabilityOnly`, those whose modes grow by R(h lambda).
inline std::vector<Scheme> allSchemes(bool stabilityOnly = false) {
  std::vector<Scheme> schemes;
  for (int i = 0; i < schemeCount; ++i) {
    if (!stabilityOnly || schemeTable[i].amplifiedByStability) {
      schemes.push_back(static_cast<Scheme>(i));
    }
  }
  return schemes;
}

// The name as a test name takes it: "semi_implicit_euler".
inline std::string schemeTestName(Scheme scheme) {
  std::string name = schemeNames[static_cast<int>(scheme)];
  for (char& c : name) c = c == '-' ? '_' : c;
  return name;
}

// Every scheme at each lane width, 1 (one figure at a time) to 8 (AVX-512).
inline auto schemesAndWidths() {
  return ::testing::Combine(::testing::ValuesIn(allSchemes()), ::testing::Values(1, 2, 4, 8));
}

inline std::string schemeAndWidth(const ::testing::TestParamInfo<std::tuple<Scheme, int>>& info) {
  return schemeTestName(std::get<0>(info.param)) + "_" + std::to_string(std::get<1>(info.param)) +
         "Lanes";
}
