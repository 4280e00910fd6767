#pragma once

// What the program tells the page around the canvas (index.html shows it beside the picture).

// A sentence in the page's message line; an empty one clears it.
void showPageMessage(const char* text);

// The page says the program has ended (F4).
void tellPageProgramEnded();

// A frame, a key or the panel changed what the panel shows: the page reads it again (after a
// frame, at most some ten times a second).
void tellPageStateChanged(bool frameDrawn = false);

// The page's icon, size x size RGBA pixels, rows from the top.
void setPageIcon(const unsigned char* rgba, int size);
