#pragma once

// GLUT's callbacks for the program's session (demoSession): each passes what GLUT gives it on to
// the session's own function.
void onDisplay();
void onReshape(int width, int height);
void onSpecialKey(int key, int x, int y);
void onIdle();
