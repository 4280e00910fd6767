/*
 * Only CI set to exactly "true" counts as running under CI.
 */
#include "ci_policy.h"

#include <cstdlib>
#include <cstring>

bool onCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::strcmp(ci, "true") == 0;
}
