#pragma once

// A recording stand-in for the WebGL side of the GL layer (webgl_backend.h): what it was handed.

#include <vector>

#include "gl_layer.h"

struct FakeDraw {
  DrawState state;
  std::vector<LayerVertex> corners;  // four per quad
};

struct FakeWebGl {
  std::vector<FakeDraw> draws;
  int clears = 0;
  int pictureUploads = 0;
  std::vector<LayerPicture> pictures;  // as last handed over
  int viewport[4] = {};
};

extern FakeWebGl fakeWebGl;
