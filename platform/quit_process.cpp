/*
 * Ends a desktop program: flushes standard output, then exits with status 0.
 */
#include <cstdio>
#include <cstdlib>

#include "platform.h"

void quitProgram() {
  std::fflush(stdout);
  std::exit(0);
}
