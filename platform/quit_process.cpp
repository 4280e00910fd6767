#include <cstdlib>
#include <iostream>

#include "quit.h"

void quitProgram() {
  std::cout.flush();
  std::exit(0);
}
