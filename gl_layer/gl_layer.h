#pragma once

// The CPU side of our GL 1.1 / GLU subset for the browser. It keeps the matrix stacks and the
// fixed-function state in software, turns every quad into four vertices in eye space, and hands
// a whole batch of quads to WebGL2 (webgl_backend.h) in one draw call when the frame is swapped or
// when state that the batch shares changes. Texturing, the alpha test and the fog are done by the
// backend's shader from what is handed over here.

#include <cstdint>
#include <vector>

#include "gl_state.h"

// One corner of a quad as handed to WebGL: eye-space position, texture coordinate, and flags.
struct LayerVertex {
  float x, y, z;
  float s, t;
  std::int32_t flags;  // picture slot + 1 (0: untextured) | alphaTestFlag | markFlag
};
constexpr std::int32_t pictureMask = 0xff;
constexpr std::int32_t alphaTestFlag = 0x100;
// Not GL's: the page's mark on one figure, a tint laid over the finished colour, fog and all.
constexpr std::int32_t markFlag = 0x200;

// What every quad of one batch shares. Plain floats and ints, compared as a whole.
struct DrawState {
  float projection[16];  // column-major
  std::int32_t depthTest;
  std::int32_t fog;  // linear fog on
  float fogStart, fogEnd;
  float fogColour[4];
  std::int32_t alphaFunction;  // GL_NEVER .. GL_ALWAYS minus GL_NEVER: 0 .. 7
  float alphaReference;
};

// A texture's level 0, made RGBA whatever its upload format; rows as uploaded.
struct LayerPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
};

// Texture names are handed out 1, 2, 3, ...; name n lives in picture slot n - 1.
constexpr int maxPictures = 64;
constexpr int maxBatchQuads = 4096;

struct GlLayer {
  MatrixStacks matrices;

  bool texture2d, alphaTest;
  bool marking;     // corners made now carry markFlag
  DrawState state;  // as set now
  float clearColour[4];

  std::uint32_t boundTexture;
  std::uint32_t texturesMade;
  LayerPicture pictures[maxPictures];
  bool picturesChanged;
  std::int32_t unpackAlignment, packAlignment;

  // Quad under construction.
  bool inBegin;
  int cornerCount;
  float currentS, currentT;

  // Quads not yet drawn, all with batchState.
  LayerVertex batch[maxBatchQuads * 4];
  int batchQuads;
  DrawState batchState;
};

extern GlLayer glLayer;

// Back to GL's start state: identity matrices, nothing enabled, no textures, nothing pending.
void resetGlLayer();

// Draws the pending quads now.
void flushGlLayer();
