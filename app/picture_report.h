#pragma once

// A picture that did not load leaves its body part undrawn, which looks like a bug in the drawing.
// This says so on standard error instead: one line naming the file, the folder it was looked for
// in (the working directory), why it failed, and where to run the demo from. Standard output is
// left alone.
void reportUnloadedPicture(const char* fileName);
