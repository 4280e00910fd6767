/*
 * Splits two texts into lines, pairs them by position, and reports how many pairs differ together
 * with both sides of the first one.
 */
#include "output_difference.h"

#include <cstdlib>
#include <vector>

#include "run_program.h"

std::string describeDifference(const std::string& a, const std::string& b) {
  const std::vector<std::string> la = splitLines(a);
  const std::vector<std::string> lb = splitLines(b);
  int differing = 0;
  std::string first;
  for (std::size_t i = 0; i < la.size() || i < lb.size(); ++i) {
    const std::string x = i < la.size() ? la[i] : "(none)";
    const std::string y = i < lb.size() ? lb[i] : "(none)";
    if (x == y) continue;
    if (differing++ == 0) first = "line " + std::to_string(i + 1) + "\n  " + x + "\n  " + y;
  }
  return std::to_string(differing) + " lines differ, first " + first;
}
