#pragma once

// What the program tells the page around the canvas (index.html shows it under the picture).

// A sentence in the page's message line; an empty one clears it.
void showPageMessage(const char* text);

// The page says the program has ended (F4).
void tellPageProgramEnded();
