#pragma once

// The corners of a batch in the small form they go to WebGL in when every texture coordinate is
// exactly 0 or 1, as the renderer's quads have: a third fewer bytes for the browser to copy each
// frame; the shader takes the coordinates and the flags back out of one integer.

#include <cstdint>

#include "gl_layer.h"

struct PackedCorner {
  float x, y, z;
  std::int32_t corner;  // s | t << 1 | LayerVertex::flags << 2, s and t 0 or 1
};
static_assert((pictureMask | alphaTestFlag | markFlag) < (1 << 29),
              "the flags must fit the packed corner");
static_assert(sizeof(PackedCorner) == 16, "WebGL reads the packed corner with a 16-byte stride");

// Packs count corners into out; false, with out partly written, if some texture coordinate is
// neither 0 nor 1 (the batch then goes in the full form).
bool packCorners(PackedCorner* out, const LayerVertex* corners, int count);
