#pragma once

// What the program's shell (app/) asks of the platform it runs on. Every platform provides all of
// it, in its own folder: x11/ and win32/ under GLUT on a desktop, web/ in a browser page; the
// desktops share F4's exit (quit_process.cpp), and every platform GLUT's redraw request
// (redisplay_glut.cpp). The window's size and place are in window_placement.h.

// The pointer and the cursor, in screen (root window) coordinates.

// Reads the pointer's position on the screen; false when there is no pointer to read.
bool readPointer(int& x, int& y);

// Moves the pointer to a screen position.
void movePointer(int x, int y);

// Shows or hides the cursor over the window. Asking for the state it already has sends nothing.
void showCursor(bool visible);

// The redraw request: the window is redrawn once the event loop next dispatches.
void requestRedisplay();

// The end of the program, asked for by F4: on a desktop the process exits with status 0 (pending
// standard output flushed); in a browser the frames stop and the last picture stays.
void quitProgram();
