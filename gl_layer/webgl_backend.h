#pragma once

// What the GL layer hands to WebGL2 (webgl_backend.cpp in a browser; a recording fake in the
// native unit tests).

#include "gl_layer.h"

void backendClear(bool colour, bool depth, const float clearColour[4]);
void backendViewport(int x, int y, int width, int height);
// All pictures, slot by slot, whenever one changed before the next draw.
void backendPictures(const LayerPicture* pictures, int count);
// quadCount quads, four corners each in drawing order, in one draw call.
void backendDraw(const DrawState& state, const LayerVertex* corners, int quadCount);

// The context was lost and given back: everything made in it is gone. The program, buffers and
// texture array are made again at the next call, and the pictures go up again.
void backendRestored();
