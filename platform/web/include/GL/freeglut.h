#pragma once

// Emscripten ships GLUT's standard header only; the program includes it under freeglut's name.
#include <GL/freeglut_std.h>
