#pragma once

// GLUT display callback: one frame of the crowd's drawn figures from the camera, then a buffer
// swap.
void drawScene();
