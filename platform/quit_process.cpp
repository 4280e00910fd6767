#include <cstdlib>
#include <iostream>

#include "platform.h"

void quitProgram() {
  std::cout.flush();
  std::exit(0);
}
