#pragma once

#include <string>

#include "tga.h"

// One body-part picture: the file it comes from and the picture decoded from it.
struct BodySprite {
  std::string fileName;  // opened relative to the working directory
  TgaImage image;
};

// Sprite k (0 to 12) is drawn for JointId k; the last one is the head, which is not simulated.
constexpr int spriteCount = 14;
constexpr int headSprite = 13;
