/*
 * Passes the redraw request straight on to GLUT's own.
 */
#include <GL/freeglut.h>

#include "platform.h"

void requestRedisplay() { glutPostRedisplay(); }
