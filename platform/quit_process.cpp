#include <cstdio>
#include <cstdlib>

#include "quit.h"

void quitProgram() {
  std::fflush(stdout);
  std::exit(0);
}
